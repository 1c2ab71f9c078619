// Frame rectangles into X images: plain copies, magnification and opacity.
// Each step is a loop over a whole row (or a piece of one) of 32-bit pixels
// or 16-byte vectors of them, so it runs as vector code.
#include "platform/x11/FrameConversion.h"

#include "platform/PixelWords.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
    constexpr std::size_t bytesPerPixel = 4;
    constexpr std::size_t alphaByte = 3;
    // Pixels converted at a time into a buffer on the stack before magnifying.
    constexpr std::size_t piecePixels = 256;

    // Byte vectors of four pixels and of their four opacities (SSE2 registers
    // on x86-64, NEON on ARM).
    using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
    using Bytes4 = std::uint8_t __attribute__((vector_size(4)));

    // `pixels` frame pixels with their opacities into `output`, as the header
    // describes: byte 3 the opacity, each colour byte no more than it. Four
    // pixels at a time: each opacity spread over its pixel's four bytes, the
    // byte-wise minimum with the pixel, byte 3 taken from the spread opacity;
    // the last few pixels one by one.
    void applyOpacity(const std::uint8_t* __restrict source, const std::uint8_t* __restrict opacity,
        std::uint8_t* __restrict output, std::size_t pixels)
    {
        constexpr Bytes16 colourBytes
            = { 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0 };
        constexpr std::size_t group = sizeof(Bytes16) / bytesPerPixel;
        std::size_t pixel = 0;
        for (; pixel + group <= pixels; pixel += group) {
            Bytes16 colour;
            std::memcpy(&colour, source + pixel * bytesPerPixel, sizeof colour);
            Bytes4 four;
            std::memcpy(&four, opacity + pixel, sizeof four);
            const Bytes16 spread
                = __builtin_shufflevector(four, four, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
            const Bytes16 limited = colour < spread ? colour : spread;
            const Bytes16 result = (limited & colourBytes) | (spread & ~colourBytes);
            std::memcpy(output + pixel * bytesPerPixel, &result, sizeof result);
        }
        for (; pixel < pixels; ++pixel) {
            const std::uint8_t* colour = source + pixel * bytesPerPixel;
            std::uint8_t* result = output + pixel * bytesPerPixel;
            for (std::size_t byte = 0; byte < alphaByte; ++byte)
                result[byte] = std::min(colour[byte], opacity[pixel]);
            result[alphaByte] = opacity[pixel];
        }
    }

    // Each of `pixels` pixels written Scale times side by side.
    template <std::size_t Scale>
    void widenRow(const std::uint8_t* __restrict source, std::uint8_t* __restrict output, std::size_t pixels)
    {
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            const std::uint32_t value = loadPixel(source + pixel * bytesPerPixel);
            for (std::size_t copy = 0; copy < Scale; ++copy)
                storePixel(output + (pixel * Scale + copy) * bytesPerPixel, value);
        }
    }

    void widenRow(const std::uint8_t* source, std::uint8_t* output, std::size_t pixels, std::size_t scale)
    {
        switch (scale) {
        case 1:
            std::memcpy(output, source, pixels * bytesPerPixel);
            break;
        case 2:
            widenRow<2>(source, output, pixels);
            break;
        case 3:
            widenRow<3>(source, output, pixels);
            break;
        case 4:
            widenRow<4>(source, output, pixels);
            break;
        default:
            for (std::size_t pixel = 0; pixel < pixels; ++pixel)
                for (std::size_t copy = 0; copy < scale; ++copy)
                    std::memcpy(output + (pixel * scale + copy) * bytesPerPixel, source + pixel * bytesPerPixel,
                        bytesPerPixel);
            break;
        }
    }

    // One frame row into the first of its image rows.
    void convertRow(const std::uint8_t* source, const std::uint8_t* opacity, std::uint8_t* output,
        std::size_t pixels, std::size_t scale)
    {
        if (opacity == nullptr) {
            widenRow(source, output, pixels, scale);
            return;
        }
        if (scale == 1) {
            applyOpacity(source, opacity, output, pixels);
            return;
        }
        alignas(16) std::uint8_t piece[piecePixels * bytesPerPixel];
        for (std::size_t done = 0; done < pixels; done += piecePixels) {
            const std::size_t count = std::min(piecePixels, pixels - done);
            applyOpacity(source + done * bytesPerPixel, opacity + done, piece, count);
            widenRow(piece, output + done * scale * bytesPerPixel, count, scale);
        }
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
        std::uint8_t* output = target.data + static_cast<std::size_t>(row) * scale * target.stride
            + static_cast<std::size_t>(rectangle.left) * scale * bytesPerPixel;
        convertRow(frame + frameOffset * bytesPerPixel,
            target.opacity != nullptr ? target.opacity + frameOffset : nullptr, output, pixels, scale);
        // The other image rows of this frame row are the same.
        for (std::size_t copy = 1; copy < scale; ++copy)
            std::memcpy(output + copy * target.stride, output, outputRowBytes);
    }
}

} // namespace platform
