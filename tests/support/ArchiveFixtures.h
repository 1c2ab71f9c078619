// Small archives for the resource tests: well-formed ones through
// buildArchive, and raw ones for names and counts the writer would not produce.
#pragma once

#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The magic line, two spare bytes and the given count; entries appended by the caller.
inline Bytes rawArchiveHeader(std::uint16_t count, std::uint8_t spare0 = 0, std::uint8_t spare1 = 0)
{
    Bytes archive = bytesOf(resources::archiveMagicLine);
    archive.push_back(spare0);
    archive.push_back(spare1);
    archive.push_back(static_cast<std::uint8_t>(count));
    archive.push_back(static_cast<std::uint8_t>(count >> 8));
    return archive;
}

inline void appendRawEntry(
    Bytes& archive, std::string_view name, const Bytes& data, std::uint8_t terminator = 0x0A)
{
    archive.insert(archive.end(), name.begin(), name.end());
    archive.push_back(terminator);
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8)
        archive.push_back(static_cast<std::uint8_t>(size >> shift));
    archive.insert(archive.end(), data.begin(), data.end());
}

// Content that does not compress: the same bytes for the same seed.
inline Bytes randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

inline Bytes archiveOf(const std::vector<resources::ArchiveEntry>& entries)
{
    return resources::buildArchive(entries);
}

// An 18-byte header (skipped by the readers) followed by the given pixel bytes.
inline Bytes tgaFile(const Bytes& pixelBytes)
{
    Bytes file(18, 0);
    file[2] = 2; // uncompressed true colour
    file.resize(18 + pixelBytes.size());
    std::copy(pixelBytes.begin(), pixelBytes.end(), file.begin() + 18);
    return file;
}

} // namespace fixtures
