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

// The 18-byte header of an uncompressed true-colour TGA of width × height at
// `bits` per pixel (24 or 32), bottom row first.
inline Bytes tgaHeader(int width, int height, int bits)
{
    Bytes header(18, 0);
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<std::uint8_t>(width);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    header[16] = static_cast<std::uint8_t>(bits);
    header[17] = bits == 32 ? 8 : 0; // alpha bits
    return header;
}

// That header followed by the given pixel bytes.
inline Bytes tgaFile(int width, int height, int bits, const Bytes& pixelBytes)
{
    Bytes file = tgaHeader(width, height, bits);
    file.insert(file.end(), pixelBytes.begin(), pixelBytes.end());
    return file;
}

// A picture of one colour; 32-bit pictures opaque.
inline Bytes solidTga(
    int width, int height, int bits, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    Bytes file = tgaHeader(width, height, bits);
    for (int i = 0; i < width * height; ++i) {
        file.insert(file.end(), { blue, green, red });
        if (bits == 32)
            file.push_back(255);
    }
    return file;
}

} // namespace fixtures
