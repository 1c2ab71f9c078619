// Field writers of ByteWriter.
#include "modwriter/ByteWriter.h"

namespace modwriter {

// Writes the low byte first, so 0x1234 becomes the bytes 34 12.
void ByteWriter::u16le(std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes four bytes, lowest first, by shifting 0, 8, 16 and 24 bits, so 0x01020304 becomes 04 03
// 02 01.
void ByteWriter::u32le(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Writes the high byte first, the order MOD sample headers use, so 0x1234 becomes 12 34.
void ByteWriter::u16be(std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void ByteWriter::text(std::string_view value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes.push_back(i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
}

// Appends zero bytes until the size is a multiple of boundary, and appends nothing when it already
// is; boundary must not be zero.
void ByteWriter::alignTo(std::size_t boundary)
{
    while (bytes.size() % boundary != 0)
        bytes.push_back(0);
}

// Overwrites two bytes already written, such as a length known only after later data is appended;
// at() throws std::out_of_range when at + 1 lies past the end.
void ByteWriter::patchU16le(std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void ByteWriter::patchU32le(std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

} // namespace modwriter
