// Builds unpacked archives and packs them into disk files.
#include "resources/ArchiveWriter.h"

#include "resources/ArchiveFormat.h"
#include "resources/DataArchive.h"

#include <cstring>
#include <zlib.h>

namespace resources {
namespace {
    // NOTE: resize and memcpy rather than vector::insert, which GCC 12 at -O3
    // flags with a false buffer-overflow warning.
    void appendBytes(std::vector<std::uint8_t>& out, const void* bytes, std::size_t count)
    {
        // A zero count skips memcpy, so the data pointer of an empty name or vector, which may be
        // null, is never passed to it.
        const std::size_t at = out.size();
        out.resize(at + count);
        if (count != 0)
            std::memcpy(out.data() + at, bytes, count);
    }
} // namespace

// totalSize sums each entry's head and data so the vector is allocated once: a 1-byte name with 3
// data bytes adds 1 + 1 + 4 + 3 = 9 bytes to the 43-byte header.
std::vector<std::uint8_t> buildArchive(const std::vector<ArchiveEntry>& entries)
{
    std::size_t totalSize = archiveHeaderSize;
    for (const ArchiveEntry& entry : entries)
        totalSize += entry.name.size() + 1 + 4 + entry.data.size();
    std::vector<std::uint8_t> archive;
    archive.reserve(totalSize);
    appendBytes(archive, archiveMagicLine.data(), archiveMagicLine.size());
    archive.insert(archive.end(), archiveSpareBytes, 0);
    appendLe16(static_cast<std::uint16_t>(entries.size()), archive);
    for (const ArchiveEntry& entry : entries) {
        appendBytes(archive, entry.name.data(), entry.name.size());
        archive.push_back(entryNameEnd);
        appendLe32(static_cast<std::uint32_t>(entry.data.size()), archive);
        appendBytes(archive, entry.data.data(), entry.data.size());
    }
    return archive;
}

std::vector<std::uint8_t> packArchive(std::span<const std::uint8_t> archive)
{
    // compressBound is zlib's worst case for this input; compress2 replaces streamLength with the
    // real length, which the resize then keeps.
    uLongf streamLength = compressBound(archive.size());
    std::vector<std::uint8_t> stream(streamLength);
    // compress2 cannot fail here: the destination is compressBound-sized.
    compress2(stream.data(), &streamLength, archive.data(), archive.size(), Z_BEST_COMPRESSION);
    stream.resize(streamLength);
    // Only the stream is scrambled, from key position 0; the two length fields stay plain.
    scrambleArchiveStream(stream);

    std::vector<std::uint8_t> packed;
    packed.reserve(packedHeaderSize + stream.size());
    // Packed length first, then unpacked length: the order the unpacking code reads them.
    appendLe32(static_cast<std::uint32_t>(stream.size()), packed);
    appendLe32(static_cast<std::uint32_t>(archive.size()), packed);
    appendBytes(packed, stream.data(), stream.size());
    return packed;
}

} // namespace resources
