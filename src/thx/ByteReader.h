// Bounds-checked reading of big-endian fields from a byte image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace thx {

// A cursor over a byte image. Every read is checked against the end of the
// image; callers first ask `has(count)` for a whole record and then read its
// fields one at a time.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> image, std::size_t offset = 0)
        : image_(image)
        , offset_(offset)
    {
    }

    std::size_t offset() const { return offset_; }
    bool has(std::size_t count) const { return offset_ <= image_.size() && image_.size() - offset_ >= count; }

    // Each read returns 0 past the end of the image; callers test `has` first.
    int readU8()
    {
        if (!has(1))
            return 0;
        return image_[offset_++];
    }
    int readS8() { return static_cast<std::int8_t>(static_cast<std::uint8_t>(readU8())); }
    int readU16BigEndian()
    {
        const int high = readU8();
        return high * 256 + readU8();
    }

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
    std::span<const std::uint8_t> image_;
    std::size_t offset_;
};

} // namespace thx
