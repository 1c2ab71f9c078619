// Pixel addressing in the 4-byte pixmaps the visuals draw into.
#pragma once

#include "platform/PixelWords.h"
#include "resources/Pixmap.h"
#include "skin/PixelRowsMask.h"

#include <cstddef>
#include <cstdint>

namespace visuals {

using platform::alphaBits;
using platform::alphaByte;
using platform::alphaWord;
using platform::bytesPerPixel;
using platform::colourBits;
using platform::opaqueAlpha;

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

// The row forms below do what their per-pixel loops would, on whole rows the
// compiler can vectorise; target and source never overlap.

// Alpha argument of the row forms: leave each target pixel's alpha alone.
inline constexpr int keepAlpha = -1;

// copyColour for `pixels` pixels in a row; `alpha` >= 0 also sets their alpha.
inline void copyColourRow(std::uint8_t* __restrict target, const std::uint8_t* __restrict source,
    std::size_t pixels, int alpha = keepAlpha)
{
    const std::size_t bytes = pixels * bytesPerPixel;
    if (alpha >= 0) {
        const std::uint32_t alphaPart = alphaWord(static_cast<std::uint8_t>(alpha));
        for (std::size_t byte = 0; byte < bytes; byte += bytesPerPixel)
            platform::storePixel(
                target + byte, (platform::loadPixel(source + byte) & colourBits) | alphaPart);
    } else {
        skin::copyColourRowKeepAlpha(target, source, pixels);
    }
}

// One colour into the colour bytes of `pixels` pixels; `alpha` >= 0 also sets
// their alpha.
inline void fillColourRow(
    std::uint8_t* target, const std::uint8_t (&colour)[3], int alpha, std::size_t pixels)
{
    std::uint8_t pixel[bytesPerPixel] = { colour[0], colour[1], colour[2], 0 };
    const std::uint32_t colourPart = platform::loadPixel(pixel) & colourBits;
    const std::size_t bytes = pixels * bytesPerPixel;
    if (alpha >= 0) {
        const std::uint32_t value = colourPart | alphaWord(static_cast<std::uint8_t>(alpha));
        for (std::size_t byte = 0; byte < bytes; byte += bytesPerPixel)
            platform::storePixel(target + byte, value);
    } else {
        for (std::size_t byte = 0; byte < bytes; byte += bytesPerPixel)
            platform::storePixel(
                target + byte, colourPart | (platform::loadPixel(target + byte) & alphaBits));
    }
}

} // namespace visuals
