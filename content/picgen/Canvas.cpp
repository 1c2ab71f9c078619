// Canvas: blending, cropping and mirroring of the generator's drawing surface.
#include "Canvas.h"

#include <algorithm>

namespace picgen {

// Linear blend of all four channels: amount 0 gives `from` and 1 gives `to`, with no clamping, so
// amounts outside 0..1 extrapolate; red 10 to 30 at 0.25 gives 15.
Colour mix(const Colour& from, const Colour& to, float amount)
{
    return Colour { from.red + (to.red - from.red) * amount, from.green + (to.green - from.green) * amount,
        from.blue + (to.blue - from.blue) * amount, from.alpha + (to.alpha - from.alpha) * amount };
}

// Only the colour channels are multiplied; alpha passes through unchanged.
Colour scaled(const Colour& colour, float factor)
{
    return Colour { colour.red * factor, colour.green * factor, colour.blue * factor, colour.alpha };
}

// The light's own alpha is ignored and the sum is not clamped; toByte clamps later, when bytes are
// written.
Colour added(const Colour& colour, const Colour& light, float amount)
{
    return Colour { colour.red + light.red * amount, colour.green + light.green * amount,
        colour.blue + light.blue * amount, colour.alpha };
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<std::size_t>(width) * height, fill)
{
}

void Canvas::paint(int x, int y, const Colour& colour, float coverage)
{
    // Zero or negative coverage leaves the pixel exactly as it was.
    if (!contains(x, y) || coverage <= 0)
        return;
    Colour& pixel = at(x, y);
    const float keptAlpha = pixel.alpha;
    // Coverage above 1 is capped, so the result never goes past `colour`.
    pixel = mix(pixel, colour, std::min(coverage, 1.0f));
    // mix also blended alpha, so the saved alpha is put back.
    pixel.alpha = keptAlpha;
}

Canvas Canvas::crop(int left, int top, int width, int height) const
{
    // The result starts transparent black, and any part of the rectangle outside this canvas stays
    // {0, 0, 0, 0}.
    Canvas result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (contains(left + x, top + y))
                result.at(x, y) = at(left + x, top + y);
    return result;
}

void Canvas::place(const Canvas& source, int left, int top)
{
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (contains(left + x, top + y))
                at(left + x, top + y) = source.at(x, y);
}

Canvas Canvas::mirrored() const
{
    Canvas result(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            result.at(x, y) = at(width_ - 1 - x, y);
    return result;
}

std::uint8_t toByte(float channel)
{
    const float clamped = std::clamp(channel, 0.0f, 255.0f);
    // Adding 0.5 before truncating rounds to the nearest byte: 127.5 becomes 128.
    return static_cast<std::uint8_t>(clamped + 0.5f);
}

} // namespace picgen
