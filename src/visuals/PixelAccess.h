// Pixel addressing in the 4-byte pixmaps the visuals draw into.
#pragma once

#include "resources/Pixmap.h"

#include <cstddef>
#include <cstdint>

namespace visuals {

inline constexpr int bytesPerPixel = 4;
inline constexpr int alphaByte = 3;
inline constexpr std::uint8_t opaque = 255;

// The first byte of pixel (x, y) of a pixmap `width` pixels wide; the caller
// keeps (x, y) inside the pixmap.
inline std::uint8_t* pixelAt(resources::Pixmap pixels, int width, int x, int y)
{
    return pixels
        + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
        * bytesPerPixel;
}
inline const std::uint8_t* pixelAt(const std::uint8_t* pixels, int width, int x, int y)
{
    return pixelAt(const_cast<std::uint8_t*>(pixels), width, x, y);
}

// Copies the three colour bytes, leaving the target's alpha as it is.
inline void copyColour(std::uint8_t* target, const std::uint8_t* source)
{
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
}

} // namespace visuals
