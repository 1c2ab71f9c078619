// Canvas: a floating-point RGBA drawing surface for the picture generator,
// with the blending and copying steps every painter shares.
#pragma once

#include <cstdint>
#include <vector>

namespace picgen {

// A colour with channels on the 0..255 scale; alpha 255 is opaque.
struct Colour {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 255;
};

Colour mix(const Colour& from, const Colour& to, float amount);
Colour scaled(const Colour& colour, float factor);
Colour added(const Colour& colour, const Colour& light, float amount);

// width × height pixels, rows from the top down. Owns its pixels.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = Colour { 0, 0, 0, 0 });

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Colour& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Colour& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Lays `colour` over the pixel's colour by `coverage` (0..1); the pixel's
    // alpha is kept. Pixels outside the canvas are ignored.
    void paint(int x, int y, const Colour& colour, float coverage);

    // A copy of the rectangle at (left, top), width × height.
    Canvas crop(int left, int top, int width, int height) const;
    // Writes `source` with its top-left corner at (left, top), all four channels.
    void place(const Canvas& source, int left, int top);
    // The same picture mirrored left to right.
    Canvas mirrored() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

// Rounds a channel to a byte, clamped to 0..255.
std::uint8_t toByte(float channel);

} // namespace picgen
