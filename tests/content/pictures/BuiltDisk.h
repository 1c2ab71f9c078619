// BuiltDisk: the default data.bin of this build, opened once for the picture
// tests, with the table of every picture the program reads.
#pragma once

#include "resources/DataArchive.h"
#include "resources/DiskPictures.h"
#include "resources/Pixmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content_test {

// Every picture the program reads, in the order they are packed.
using PictureEntry = resources::DiskPicture;
inline constexpr const auto& pictureEntries = resources::diskPictures;

const PictureEntry& pictureNamed(const std::string& name);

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
