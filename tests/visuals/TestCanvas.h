// TestCanvas: a red-first target with guard bytes on both sides, and checks
// for where glyphs of the built font were drawn.
#pragma once

#include "visuals/BitmapFont.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace visuals::testing {

using Colour = std::array<std::uint8_t, 4>;

inline constexpr std::uint8_t guardByte = 0xA5;
inline constexpr Colour paper = { 1, 2, 3, 4 };

class TestCanvas {
public:
    TestCanvas(int canvasWidth, int canvasHeight, Colour fill = paper)
        : width(canvasWidth)
        , height(canvasHeight)
        , bytes_(static_cast<std::size_t>(guardSize * 2 + canvasWidth * canvasHeight * 4), guardByte)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                set(x, y, fill);
    }

    resources::Pixmap pixels() { return bytes_.data() + guardSize; }
    Colour at(int x, int y) const
    {
        const std::uint8_t* pixel = bytes_.data() + guardSize + (y * width + x) * 4;
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }
    // Whether pixel (x, y) is the same here and in other, a canvas of the same size (a loop over
    // every pixel of two canvases reads better with this than with two at()s, and costs a third).
    bool samePixel(const TestCanvas& other, int x, int y) const
    {
        const auto offset = static_cast<std::size_t>(guardSize + (y * width + x) * 4);
        return std::memcmp(bytes_.data() + offset, other.bytes_.data() + offset, 4) == 0;
    }
    void set(int x, int y, Colour colour)
    {
        std::uint8_t* pixel = bytes_.data() + guardSize + (y * width + x) * 4;
        for (int i = 0; i < 4; ++i)
            pixel[i] = colour[static_cast<std::size_t>(i)];
    }
    // True while nothing was written outside the width × height pixels.
    bool guardsIntact() const
    {
        for (int i = 0; i < guardSize; ++i) {
            if (bytes_[static_cast<std::size_t>(i)] != guardByte
                || bytes_[bytes_.size() - 1 - static_cast<std::size_t>(i)] != guardByte)
                return false;
        }
        return true;
    }
    int countPixels(Colour colour) const
    {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += at(x, y) == colour ? 1 : 0;
        return count;
    }

    const int width;
    const int height;

private:
    static constexpr int guardSize = 64;
    std::vector<std::uint8_t> bytes_;
};

// Ink pixels of a glyph that fall inside the canvas when its box is at (x, y).
inline int visibleInk(const BitmapFont& font, const TestCanvas& canvas, int x, int y, unsigned char glyph)
{
    int count = 0;
    for (int j = 0; j < 14; ++j)
        for (int i = 0; i < 7; ++i)
            if (font.stripAt(glyph, j, i) != 0 && x + i >= 0 && x + i < canvas.width && y + j >= 0
                && y + j < canvas.height)
                ++count;
    return count;
}

// True when every visible ink pixel of the glyph at (x, y) has the colour and
// at least one is visible.
inline bool glyphDrawnAt(
    const BitmapFont& font, const TestCanvas& canvas, int x, int y, unsigned char glyph, Colour colour)
{
    int seen = 0;
    for (int j = 0; j < 14; ++j) {
        for (int i = 0; i < 7; ++i) {
            if (font.stripAt(glyph, j, i) == 0 || x + i < 0 || x + i >= canvas.width || y + j < 0
                || y + j >= canvas.height)
                continue;
            if (canvas.at(x + i, y + j) != colour)
                return false;
            ++seen;
        }
    }
    return seen > 0;
}

} // namespace visuals::testing
