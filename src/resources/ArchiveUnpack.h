// Unpacking a packed disk file (header, scrambled zlib stream) into the plain
// archive bytes, whole in memory or piece by piece. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace resources {

enum class UnpackResult {
    unpacked,
    missingHeader, // fewer than the 8 header bytes
    streamTruncated, // packedLength larger than the bytes present
    badStream, // zlib refused the stream, or it produced more or fewer bytes than declared
    notStored, // the unpacked bytes could not be stored (a full disk, say)
};

// On success `archive` holds exactly unpackedLength bytes. Bytes after the
// packed stream are ignored.
UnpackResult unpackArchive(std::span<const std::uint8_t> packedFile, std::vector<std::uint8_t>& archive);

// Fills `into` with the next bytes of the packed file; returns how many it
// gave, fewer than asked only at the end of the file.
using PackedSource = std::function<std::size_t(std::span<std::uint8_t> into)>;
// Takes the next unpacked bytes; false when they cannot be stored.
using UnpackedSink = std::function<bool(std::span<const std::uint8_t> bytes)>;

// A source reading from bytes in memory.
PackedSource packedBytesSource(std::span<const std::uint8_t> packedFile);

// The same unpacking in pieces of at most unpackChunkBytes: neither the packed
// nor the unpacked bytes are ever held whole. The sink receives the archive's
// bytes in order; after a failure, what it received is to be thrown away.
UnpackResult unpackArchiveStream(const PackedSource& source, const UnpackedSink& sink);
inline constexpr std::size_t unpackChunkBytes = 64 * 1024;

// One line of English for tools and tests.
std::string_view describeUnpackResult(UnpackResult result);

} // namespace resources
