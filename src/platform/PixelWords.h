// The program's pixels: four bytes each, blue, green, red, alpha in memory
// order, in every pixmap, skin and window buffer. A pixel can be read and
// written as a 32-bit word, whatever its alignment: what pixel row loops use so
// the compiler can vectorise them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

inline constexpr int bytesPerPixel = 4;
// The index of the alpha byte within a pixel, and its value where the pixel is
// fully opaque.
inline constexpr int alphaByte = 3;
inline constexpr std::uint8_t opaqueAlpha = 255;

// The alpha byte of a pixel read as a 32-bit word in memory order, and the
// colour bytes.
inline constexpr std::uint32_t alphaBits
    = std::endian::native == std::endian::little ? 0xFF000000u : 0x000000FFu;
inline constexpr std::uint32_t colourBits = ~alphaBits;

// An alpha value as it sits in a pixel word.
inline constexpr std::uint32_t alphaWord(std::uint8_t alpha)
{
    return std::endian::native == std::endian::little ? static_cast<std::uint32_t>(alpha) << 24 : alpha;
}

inline std::uint32_t loadPixel(const std::uint8_t* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline void storePixel(std::uint8_t* bytes, std::uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

} // namespace platform
