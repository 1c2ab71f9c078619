// Scaling the program icon: box averaging down, repetition up.
#include "platform/IconScaling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

IconImage scaledIcon(const IconImage& icon, int width, int height)
{
    IconImage scaled;
    // Negative dimensions count as zero pixels.
    const auto sourcePixels = static_cast<std::size_t>(icon.width > 0 ? icon.width : 0)
        * static_cast<std::size_t>(icon.height > 0 ? icon.height : 0);
    // A pixel vector shorter than width × height is treated as malformed.
    if (width < 1 || height < 1 || sourcePixels == 0 || icon.pixels.size() < sourcePixels)
        return scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The source rows this row covers: at least one.
        const int top = y * icon.height / height;
        // The bottom bound is rounded up, so neighbouring boxes may share a source row. Shrinking
        // 48 rows to 32, row 1 covers source rows 1 and 2 (from 48 / 32 = 1 up to 127 / 32 = 3).
        // Growing 16 rows to 32, rows 0 and 1 both take only source row 0.
        const int bottom = std::max(top + 1, ((y + 1) * icon.height + height - 1) / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * icon.width / width;
            const int right = std::max(left + 1, ((x + 1) * icon.width + width - 1) / width);
            std::uint64_t alpha = 0;
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (int sourceY = top; sourceY < bottom; ++sourceY) {
                for (int sourceX = left; sourceX < right; ++sourceX) {
                    const std::uint32_t pixel
                        = icon.pixels[static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(icon.width)
                            + static_cast<std::size_t>(sourceX)];
                    // The word holds alpha in its top byte, then red, green and blue; each colour
                    // is weighted by its pixel's alpha.
                    const std::uint32_t pixelAlpha = pixel >> 24;
                    alpha += pixelAlpha;
                    red += ((pixel >> 16) & 0xFFu) * pixelAlpha;
                    green += ((pixel >> 8) & 0xFFu) * pixelAlpha;
                    blue += (pixel & 0xFFu) * pixelAlpha;
                }
            }
            // The number of source pixels in the box, used to average the alpha.
            const auto count = static_cast<std::uint64_t>((bottom - top) * (right - left));
            std::uint32_t result = 0;
            // A box with no alpha at all stays 0, which is transparent black.
            if (alpha > 0) {
                // Alpha is averaged over the whole box, while colour is divided by the summed
                // alpha. An opaque red pixel 0xFFFF0000 boxed with a fully transparent one gives
                // alpha (255 + 1) / 2 = 128 and red 255 × 255 / 255 = 255, so the result is
                // 0x80FF0000.
                result = static_cast<std::uint32_t>((alpha + count / 2) / count) << 24
                    | static_cast<std::uint32_t>((red + alpha / 2) / alpha) << 16
                    | static_cast<std::uint32_t>((green + alpha / 2) / alpha) << 8
                    | static_cast<std::uint32_t>((blue + alpha / 2) / alpha);
            }
            scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                + static_cast<std::size_t>(x)]
                = result;
        }
    }
    return scaled;
}

} // namespace platform
