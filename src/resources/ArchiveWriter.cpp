// Builds unpacked archives and packs them into disk files.
#include "resources/ArchiveWriter.h"

#include "resources/ArchiveFormat.h"
#include "resources/DataArchive.h"

#include <zlib.h>

namespace resources {

std::vector<std::uint8_t> buildArchive(const std::vector<ArchiveEntry>& entries)
{
    std::vector<std::uint8_t> archive(archiveMagicLine.begin(), archiveMagicLine.end());
    archive.insert(archive.end(), archiveSpareBytes, 0);
    appendLe16(static_cast<std::uint16_t>(entries.size()), archive);
    for (const ArchiveEntry& entry : entries) {
        archive.insert(archive.end(), entry.name.begin(), entry.name.end());
        archive.push_back(entryNameEnd);
        appendLe32(static_cast<std::uint32_t>(entry.data.size()), archive);
        archive.insert(archive.end(), entry.data.begin(), entry.data.end());
    }
    return archive;
}

std::vector<std::uint8_t> packArchive(std::span<const std::uint8_t> archive)
{
    uLongf streamLength = compressBound(archive.size());
    std::vector<std::uint8_t> stream(streamLength);
    // compress2 cannot fail here: the destination is compressBound-sized.
    compress2(stream.data(), &streamLength, archive.data(), archive.size(), Z_BEST_COMPRESSION);
    stream.resize(streamLength);
    scrambleArchiveStream(stream);

    std::vector<std::uint8_t> packed;
    packed.reserve(packedHeaderSize + stream.size());
    appendLe32(static_cast<std::uint32_t>(stream.size()), packed);
    appendLe32(static_cast<std::uint32_t>(archive.size()), packed);
    packed.insert(packed.end(), stream.begin(), stream.end());
    return packed;
}

} // namespace resources
