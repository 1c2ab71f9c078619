// Unpacking a packed disk file (header, scrambled zlib stream) into the plain
// archive bytes. Pure function on bytes; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace resources {

enum class UnpackResult {
    Unpacked,
    MissingHeader, // fewer than the 8 header bytes
    DeclaredTooLarge, // packedLength or unpackedLength beyond maxArchiveBytes
    StreamTruncated, // packedLength larger than the bytes present
    BadStream, // zlib refused the stream, or it produced fewer bytes than declared
};

// On success `archive` holds exactly unpackedLength bytes. Bytes after the
// packed stream are ignored.
UnpackResult unpackArchive(std::span<const std::uint8_t> packedFile, std::vector<std::uint8_t>& archive);

// One line of English for tools and tests.
std::string_view describeUnpackResult(UnpackResult result);

} // namespace resources
