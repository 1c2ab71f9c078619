// Frame rectangles into X images: plain copies, magnification and opacity.
#include "platform/x11/FrameConversion.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
    constexpr std::size_t bytesPerPixel = 4;

    std::uint32_t withOpacity(std::uint32_t pixel, std::uint32_t opacity)
    {
        const std::uint32_t blue = std::min(pixel & 0xFFu, opacity);
        const std::uint32_t green = std::min((pixel >> 8) & 0xFFu, opacity);
        const std::uint32_t red = std::min((pixel >> 16) & 0xFFu, opacity);
        return (opacity << 24) | (red << 16) | (green << 8) | blue;
    }
} // namespace

void convertRectangle(
    const std::uint8_t* frame, int frameWidth, const Rectangle& rectangle, const FrameTarget& target)
{
    const int width = rectangle.right - rectangle.left;
    if (width <= 0 || rectangle.bottom <= rectangle.top)
        return;
    const auto scale = static_cast<std::size_t>(target.scale);
    const auto pixels = static_cast<std::size_t>(width);
    const std::size_t outputRowBytes = pixels * scale * bytesPerPixel;
    for (int row = rectangle.top; row < rectangle.bottom; ++row) {
        const std::size_t frameOffset
            = static_cast<std::size_t>(row) * static_cast<std::size_t>(frameWidth)
            + static_cast<std::size_t>(rectangle.left);
        const std::uint8_t* source = frame + frameOffset * bytesPerPixel;
        std::uint8_t* output = target.data + static_cast<std::size_t>(row) * scale * target.stride
            + static_cast<std::size_t>(rectangle.left) * scale * bytesPerPixel;
        if (scale == 1 && target.opacity == nullptr) {
            std::memcpy(output, source, outputRowBytes);
            continue;
        }
        const std::uint8_t* opacity = target.opacity != nullptr ? target.opacity + frameOffset : nullptr;
        for (std::size_t column = 0; column < pixels; ++column) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + column * bytesPerPixel, bytesPerPixel);
            if (opacity != nullptr)
                pixel = withOpacity(pixel, opacity[column]);
            for (std::size_t copy = 0; copy < scale; ++copy)
                std::memcpy(output + (column * scale + copy) * bytesPerPixel, &pixel, bytesPerPixel);
        }
        // The other image rows of this frame row are the same.
        for (std::size_t copy = 1; copy < scale; ++copy)
            std::memcpy(output + copy * target.stride, output, outputRowBytes);
    }
}

} // namespace platform
