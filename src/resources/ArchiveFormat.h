// The fixed facts of the data archive format shared by its reader and writer:
// the scrambling key, the limits of names and sizes, and the little-endian field
// writers (fields are read through resources/ByteReader.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

// Packed file header: packedLength (LE32) then unpackedLength (LE32).
inline constexpr std::size_t packedHeaderSize = 8;
// Archive header: the 39-byte magic line, two spare bytes, the LE16 entry count.
inline constexpr std::size_t archiveSpareBytes = 2;
inline constexpr std::size_t archiveHeaderSize = 39 + archiveSpareBytes + 2;

inline constexpr std::size_t maxEntryNameLength = 255;
inline constexpr std::size_t maxEntryCount = 65535;
inline constexpr std::uint32_t maxEntrySize = 2147483647;
// The packed stream and the unpacked archive declare their lengths in 32 bits:
// neither can be longer than this.
inline constexpr std::uint64_t maxArchiveBytes = 0xFFFFFFFFu;
inline constexpr std::string_view archiveTooLargeMessage
    = "the unpacked disk would be larger than 4 GiB - 1 byte, the most its 32-bit lengths can say";
// The deflate format inflates to at most about 1032 times its packed size.
inline constexpr std::uint64_t maxInflationRatio = 1032;

inline constexpr std::uint8_t entryNameEnd = 0x0A;
inline constexpr std::uint8_t entryNameEndAlternative = 0x00;
inline constexpr std::uint8_t entryListEnd = 0xFF;

// XORs the packed stream with the built-in 7-byte key, byte i with key byte
// i mod 7. Its own inverse: packing and unpacking both call it. A piece of
// the stream is passed with `streamOffset`, the position of its first byte.
void scrambleArchiveStream(std::span<std::uint8_t> stream, std::size_t streamOffset = 0);

inline void appendLe32(std::uint32_t value, auto& out)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void appendLe16(std::uint16_t value, auto& out)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace resources
