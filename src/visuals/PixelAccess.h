// Pixel addressing in the 4-byte pixmaps the visuals draw into.
#pragma once

#include "platform/PixelWords.h"
#include "resources/Pixmap.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace visuals {

using platform::alphaByte;
using platform::bytesPerPixel;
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
    for (std::size_t byte = 0; byte < pixels * bytesPerPixel; byte += bytesPerPixel) {
        target[byte] = source[byte];
        target[byte + 1] = source[byte + 1];
        target[byte + 2] = source[byte + 2];
        if (alpha >= 0)
            target[byte + alphaByte] = static_cast<std::uint8_t>(alpha);
    }
}

// copyColour for those of `pixels` pixels whose source alpha byte is not 0
// (the others stay as they are), as whole-pixel selects.
inline void copyColourRowWhereAlpha(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    constexpr bool little = std::endian::native == std::endian::little;
    constexpr std::uint32_t alphaMask = little ? 0xFF000000u : 0x000000FFu;
    for (std::size_t byte = 0; byte < pixels * bytesPerPixel; byte += bytesPerPixel) {
        const std::uint32_t from = platform::loadPixel(source + byte);
        const std::uint32_t to = platform::loadPixel(target + byte);
        platform::storePixel(target + byte, (from & alphaMask) != 0 ? (from & ~alphaMask) | (to & alphaMask) : to);
    }
}

// One colour into the colour bytes of `pixels` pixels; `alpha` >= 0 also sets
// their alpha.
inline void fillColourRow(
    std::uint8_t* target, const std::uint8_t (&colour)[3], int alpha, std::size_t pixels)
{
    const std::uint8_t c0 = colour[0], c1 = colour[1], c2 = colour[2];
    for (std::size_t byte = 0; byte < pixels * bytesPerPixel; byte += bytesPerPixel) {
        target[byte] = c0;
        target[byte + 1] = c1;
        target[byte + 2] = c2;
        if (alpha >= 0)
            target[byte + alphaByte] = static_cast<std::uint8_t>(alpha);
    }
}

} // namespace visuals
