// Bounds-checked reading of binary fields from a byte image: the archive, the
// TGA pictures and the chip-tune songs are all decoded through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace resources {

// A cursor over a byte image. Every read is checked against the end of the
// image: a read past the end gives 0 (or an empty span) and leaves the cursor
// at the end, so a decoder asks `has(count)` for a whole record first and then
// reads its fields one at a time. The byte order is part of each read's name.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> image, std::size_t offset = 0)
        : image_(image)
        , offset_(offset)
    {
    }

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return image_.size(); }
    // Bytes left from the cursor to the end of the image (0 when the cursor lies beyond it).
    std::size_t remaining() const { return offset_ < image_.size() ? image_.size() - offset_ : 0; }
    bool has(std::size_t count) const { return offset_ <= image_.size() && image_.size() - offset_ >= count; }

    std::uint8_t readU8()
    {
        if (!has(1))
            return static_cast<std::uint8_t>(readPastEnd());
        return image_[offset_++];
    }
    int readS8() { return static_cast<std::int8_t>(readU8()); }

    std::uint16_t readU16LittleEndian()
    {
        if (!has(2))
            return static_cast<std::uint16_t>(readPastEnd());
        const std::uint16_t low = readU8();
        return static_cast<std::uint16_t>(low | readU8() << 8);
    }
    std::uint16_t readU16BigEndian()
    {
        if (!has(2))
            return static_cast<std::uint16_t>(readPastEnd());
        const std::uint16_t high = readU8();
        return static_cast<std::uint16_t>(high << 8 | readU8());
    }
    std::uint32_t readU32LittleEndian()
    {
        if (!has(4))
            return readPastEnd();
        const std::uint32_t low = readU16LittleEndian();
        return low | static_cast<std::uint32_t>(readU16LittleEndian()) << 16;
    }
    std::uint32_t readU32BigEndian()
    {
        if (!has(4))
            return readPastEnd();
        const std::uint32_t high = readU16BigEndian();
        return high << 16 | readU16BigEndian();
    }

    // The next `count` bytes as they are, or an empty span (cursor at the end)
    // when fewer are left.
    std::span<const std::uint8_t> readBytes(std::size_t count)
    {
        if (!has(count)) {
            readPastEnd();
            return {};
        }
        const std::span<const std::uint8_t> bytes = image_.subspan(offset_, count);
        offset_ += count;
        return bytes;
    }
    // Moves the cursor on by `count` bytes; false (cursor at the end) when fewer are left.
    bool skip(std::size_t count) { return readBytes(count).size() == count; }

    // Copies the zero-terminated text at the cursor and moves past its zero.
    // A text whose zero lies beyond the image is cut at the end of the image.
    std::string readZeroTerminated()
    {
        std::string text;
        while (offset_ < image_.size()) {
            const char character = static_cast<char>(image_[offset_++]);
            if (character == '\0')
                break;
            text.push_back(character);
        }
        return text;
    }

private:
    std::uint32_t readPastEnd()
    {
        offset_ = std::max(offset_, image_.size());
        return 0;
    }

    std::span<const std::uint8_t> image_;
    std::size_t offset_;
};

// One little-endian field at `offset` of `bytes`, or 0 when it does not fit.
inline std::uint16_t readU16LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return ByteReader(bytes, offset).readU16LittleEndian();
}
inline std::uint32_t readU32LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return ByteReader(bytes, offset).readU32LittleEndian();
}

} // namespace resources
