// PixelRows: whole-pixel loads and stores with a select, so each loop vectorises.
#include "skin/PixelRows.h"

#include "platform/PixelWords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace skin {
namespace {
    using platform::bytesPerPixel;
    using platform::loadPixel;
    using platform::opaqueAlpha;
    using platform::storePixel;

    // A skin pixel (blue-first, its own fourth byte) after the picture pixel
    // (red-first) is drawn over it: swapped in where the picture's alpha is
    // 255, else unchanged. Both read as 32-bit words in memory order.
    inline std::uint32_t drawnOver(std::uint32_t picture, std::uint32_t skin)
    {
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint32_t swapped = ((picture >> 16) & 0xFFu) | (picture & 0xFF00u)
                | ((picture & 0xFFu) << 16) | (skin & 0xFF000000u);
            return (picture >> 24) == opaqueAlpha ? swapped : skin;
        } else {
            const std::uint32_t swapped = (((picture >> 8) & 0xFFu) << 24) | (picture & 0xFF0000u)
                | (((picture >> 24) & 0xFFu) << 8) | (skin & 0xFFu);
            return (picture & 0xFFu) == opaqueAlpha ? swapped : skin;
        }
    }

    // Four pixels as 32-bit words in memory order, in one vector register.
    using FourPixels = std::uint32_t __attribute__((vector_size(16)));
    constexpr std::size_t fourPixelBytes = 4 * bytesPerPixel;

    inline FourPixels loadFour(const std::uint8_t* bytes)
    {
        FourPixels value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // drawnOver for four pixels (little-endian words), with the lanes that
    // changed set to all ones in `changed`.
    inline FourPixels drawFourOver(FourPixels picture, FourPixels skin, FourPixels& changed)
    {
        const FourPixels swapped = ((picture >> 16) & 0xFFu) | (picture & 0xFF00u) | ((picture & 0xFFu) << 16)
            | (skin & 0xFF000000u);
        const auto opaque = reinterpret_cast<FourPixels>((picture >> 24) == opaqueAlpha);
        const FourPixels drawn = (opaque & swapped) | (~opaque & skin);
        changed = reinterpret_cast<FourPixels>(drawn != skin);
        return drawn;
    }
} // namespace

bool drawOpaqueRow(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    std::uint32_t differences = 0;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const std::uint32_t skin = loadPixel(target + pixel * bytesPerPixel);
        const std::uint32_t drawn = drawnOver(loadPixel(source + pixel * bytesPerPixel), skin);
        differences |= drawn ^ skin;
        storePixel(target + pixel * bytesPerPixel, drawn);
    }
    return differences != 0;
}

PixelSpan drawOpaqueSpan(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    std::size_t first = pixels;
    std::size_t end = 0;
    std::size_t pixel = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pixels at a time; a block that changes nothing is not written.
        for (; pixel + 8 <= pixels; pixel += 8) {
            std::uint8_t* to = target + pixel * bytesPerPixel;
            const std::uint8_t* from = source + pixel * bytesPerPixel;
            FourPixels changed[2];
            const FourPixels low = drawFourOver(loadFour(from), loadFour(to), changed[0]);
            const FourPixels high = drawFourOver(loadFour(from + fourPixelBytes), loadFour(to + fourPixelBytes), changed[1]);
            std::uint32_t lanes[8];
            std::memcpy(lanes, changed, sizeof lanes);
            std::uint64_t any[4];
            std::memcpy(any, changed, sizeof any);
            if ((any[0] | any[1] | any[2] | any[3]) == 0)
                continue;
            std::memcpy(to, &low, sizeof low);
            std::memcpy(to + fourPixelBytes, &high, sizeof high);
            std::size_t lowest = 0;
            while (lanes[lowest] == 0)
                ++lowest;
            std::size_t highest = 8;
            while (lanes[highest - 1] == 0)
                --highest;
            first = std::min(first, pixel + lowest);
            end = pixel + highest;
        }
    }
    for (; pixel < pixels; ++pixel) {
        std::uint8_t* to = target + pixel * bytesPerPixel;
        const std::uint32_t skin = loadPixel(to);
        const std::uint32_t drawn = drawnOver(loadPixel(source + pixel * bytesPerPixel), skin);
        if (drawn != skin) {
            storePixel(to, drawn);
            first = std::min(first, pixel);
            end = pixel + 1;
        }
    }
    if (first >= end)
        return {};
    return { first, end };
}

void copyColourClearFourth(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    constexpr std::uint32_t colourMask
        = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
        storePixel(target + pixel * bytesPerPixel, loadPixel(source + pixel * bytesPerPixel) & colourMask);
}

} // namespace skin
