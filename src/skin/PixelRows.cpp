// PixelRows: whole-pixel loads and stores with a select, so each loop vectorises.
#include "skin/PixelRows.h"

#include "platform/PixelWords.h"

#include <bit>

namespace skin {
namespace {
    using platform::loadPixel;
    using platform::storePixel;
} // namespace

bool drawOpaqueRow(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t differences = 0;
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            const std::uint32_t picture = loadPixel(source + pixel * platform::bytesPerPixel);
            const std::uint32_t skin = loadPixel(target + pixel * platform::bytesPerPixel);
            // Bytes R G B A read as one value: swap the first and third, keep the skin's fourth.
            const std::uint32_t swapped = ((picture >> 16) & 0xFFu) | (picture & 0xFF00u)
                | ((picture & 0xFFu) << 16) | (skin & 0xFF000000u);
            const std::uint32_t result = (picture >> 24) == platform::opaqueAlpha ? swapped : skin;
            differences |= result ^ skin;
            storePixel(target + pixel * platform::bytesPerPixel, result);
        }
        return differences != 0;
    } else {
        bool changed = false;
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            const std::uint8_t* from = source + pixel * platform::bytesPerPixel;
            std::uint8_t* to = target + pixel * platform::bytesPerPixel;
            if (from[platform::alphaByte] == platform::opaqueAlpha) {
                changed = changed || to[0] != from[2] || to[1] != from[1] || to[2] != from[0];
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
        return changed;
    }
}

void copyColourClearFourth(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    constexpr std::uint32_t colourMask
        = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
        storePixel(target + pixel * platform::bytesPerPixel,
            loadPixel(source + pixel * platform::bytesPerPixel) & colourMask);
}

} // namespace skin
