// BuiltDisk: the default data.bin of this build, opened once for the picture
// tests, with the table of every picture the program reads.
#pragma once

#include "resources/DataArchive.h"
#include "resources/Pixmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content_test {

enum class Reader { Tga24, Tga32 };

struct PictureSpec {
    const char* name;
    int width;
    int height;
    Reader reader;
};

// In the order they are packed, which is the order the program reads them.
inline constexpr std::array<PictureSpec, 27> pictureSpecs { {
    { "main.tga", 350, 368, Reader::Tga32 },
    { "prev1.tga", 13, 26, Reader::Tga24 },
    { "prev2.tga", 13, 26, Reader::Tga24 },
    { "stop_1.tga", 12, 19, Reader::Tga24 },
    { "stop_2.tga", 12, 19, Reader::Tga24 },
    { "play_1.tga", 13, 15, Reader::Tga24 },
    { "play_2.tga", 13, 15, Reader::Tga24 },
    { "next_1.tga", 17, 24, Reader::Tga24 },
    { "next_2.tga", 17, 24, Reader::Tga24 },
    { "quit_1.tga", 13, 16, Reader::Tga24 },
    { "quit_2.tga", 13, 16, Reader::Tga24 },
    { "mini_1.tga", 13, 16, Reader::Tga24 },
    { "mini_2.tga", 13, 16, Reader::Tga24 },
    { "eq_1.tga", 52, 32, Reader::Tga24 },
    { "eq_2.tga", 52, 32, Reader::Tga24 },
    { "eq_3.tga", 52, 32, Reader::Tga24 },
    { "eq_4.tga", 52, 32, Reader::Tga24 },
    { "eq_5.tga", 52, 32, Reader::Tga24 },
    { "bot1.tga", 39, 53, Reader::Tga32 },
    { "bot2.tga", 39, 53, Reader::Tga32 },
    { "bot3.tga", 39, 53, Reader::Tga32 },
    { "bot4.tga", 39, 53, Reader::Tga32 },
    { "bot5.tga", 39, 53, Reader::Tga32 },
    { "bot6.tga", 39, 53, Reader::Tga32 },
    { "bot7.tga", 39, 53, Reader::Tga32 },
    { "bot8.tga", 39, 53, Reader::Tga32 },
    { "back.tga", 156, 45, Reader::Tga24 },
} };

const PictureSpec& specNamed(const std::string& name);

// A picture read by the program's own reader; pixels in its byte order
// (red-first for Tga24, blue-first for Tga32), rows from the top down.
class Picture {
public:
    Picture() = default;
    Picture(resources::Pixmap pixels, int width, int height);

    bool loaded() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* pixel(int x, int y) const
    {
        return pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    }
    std::uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }

private:
    struct Free {
        void operator()(std::uint8_t* pixels) const { resources::freePixmap(pixels); }
    };
    std::shared_ptr<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

// The built disk, opened on first use; null (with a test failure) when missing.
resources::DataArchive* builtDisk();
// Reads a picture of the table with the program's reader for it.
Picture loadPicture(const std::string& name);
std::vector<std::uint8_t> readFileBytes(const std::string& path);

} // namespace content_test
