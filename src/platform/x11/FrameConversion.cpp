// Frame rectangles into X images: plain copies, magnification and opacity.
// Each frame row is read once and written straight into every image row it
// covers, in 16-byte vectors of four pixels, so it runs as vector code; into
// an aligned image (a shared-memory segment) those stores bypass the caches.
#include "platform/x11/FrameConversion.h"

#include "platform/PixelWords.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

    // Byte vectors of four pixels and of their four opacities (SSE2 registers
    // on x86-64, NEON on ARM).
    using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
    using Bytes4 = std::uint8_t __attribute__((vector_size(4)));

    constexpr Bytes16 colourBytes
        = { 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0 };
    constexpr std::size_t group = sizeof(Bytes16) / bytesPerPixel;

    Bytes16 loadGroup(const std::uint8_t* bytes)
    {
        Bytes16 value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    void storeGroup(std::uint8_t* bytes, Bytes16 value)
    {
        std::memcpy(bytes, &value, sizeof value);
    }

    // A store past the caches to a 16-byte aligned place, on x86 (elsewhere
    // a plain store). The image is read by the X server, not by us: its lines
    // need not be fetched, or taken back from the core where the server read
    // them, before they are overwritten.
    void streamGroup(std::uint8_t* bytes, Bytes16 value)
    {
#if defined(__SSE2__)
        __m128i word;
        std::memcpy(&word, &value, sizeof word);
        _mm_stream_si128(reinterpret_cast<__m128i*>(bytes), word);
#else
        storeGroup(bytes, value);
#endif
    }

    // Orders streamed stores before whatever hands the image to the server.
    void finishStreaming()
    {
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }

    // Four pixels with their four opacities, as the header describes: each
    // opacity spread over its pixel's four bytes, the byte-wise minimum with
    // the pixel, byte 3 taken from the spread opacity.
    Bytes16 withOpacity(Bytes16 colour, const std::uint8_t* opacity)
    {
        Bytes4 four;
        std::memcpy(&four, opacity, sizeof four);
        const Bytes16 spread
            = __builtin_shufflevector(four, four, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
        const Bytes16 limited = colour < spread ? colour : spread;
        return (limited & colourBytes) | (spread & ~colourBytes);
    }

    std::uint32_t withOpacity(std::uint32_t colour, std::uint8_t opacity)
    {
        std::uint8_t bytes[bytesPerPixel];
        std::memcpy(bytes, &colour, sizeof bytes);
        for (std::size_t byte = 0; byte < alphaByte; ++byte)
            bytes[byte] = std::min(bytes[byte], opacity);
        bytes[alphaByte] = opacity;
        std::memcpy(&colour, bytes, sizeof colour);
        return colour;
    }

    // Part `Part` of four pixels each repeated Scale times: the output pixels
    // 4 × Part to 4 × Part + 3, output pixel n being input pixel n / Scale.
    template <std::size_t Scale, std::size_t Part, std::size_t... Byte>
    Bytes16 widenedPart(Bytes16 four, std::index_sequence<Byte...>)
    {
        return __builtin_shufflevector(four, four,
            (((group * Part + Byte / bytesPerPixel) / Scale) * bytesPerPixel + Byte % bytesPerPixel)...);
    }

    // One frame row into the Scale image rows it covers, written straight
    // where they go: four pixels at a time (with their opacities when given),
    // each group widened into Scale vectors stored in every row; the last
    // few pixels one by one.
    template <std::size_t Scale, bool WithOpacity, bool Stream>
    void convertRow(const std::uint8_t* __restrict source, const std::uint8_t* __restrict opacity,
        std::uint8_t* __restrict output, std::size_t stride, std::size_t pixels)
    {
        constexpr auto bytes = std::make_index_sequence<sizeof(Bytes16)>();
        std::size_t pixel = 0;
        for (; pixel + group <= pixels; pixel += group) {
            Bytes16 four = loadGroup(source + pixel * bytesPerPixel);
            if constexpr (WithOpacity)
                four = withOpacity(four, opacity + pixel);
            std::uint8_t* target = output + pixel * Scale * bytesPerPixel;
            [&]<std::size_t... Part>(std::index_sequence<Part...>)
            {
                const Bytes16 parts[] = { widenedPart<Scale, Part>(four, bytes)... };
                for (std::size_t row = 0; row < Scale; ++row)
                    for (std::size_t part = 0; part < Scale; ++part)
                        if constexpr (Stream)
                            streamGroup(target + row * stride + part * sizeof(Bytes16), parts[part]);
                        else
                            storeGroup(target + row * stride + part * sizeof(Bytes16), parts[part]);
            }
            (std::make_index_sequence<Scale>());
        }
        for (; pixel < pixels; ++pixel) {
            std::uint32_t value = loadPixel(source + pixel * bytesPerPixel);
            if constexpr (WithOpacity)
                value = withOpacity(value, opacity[pixel]);
            for (std::size_t row = 0; row < Scale; ++row)
                for (std::size_t copy = 0; copy < Scale; ++copy)
                    storePixel(output + row * stride + (pixel * Scale + copy) * bytesPerPixel, value);
        }
    }

    using RowConversion
        = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t, std::size_t);

    // Any other scale: the row once, then copied into the rows below it.
    void convertRowAnyScale(const std::uint8_t* source, const std::uint8_t* opacity, std::uint8_t* output,
        std::size_t stride, std::size_t pixels, std::size_t scale)
    {
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            std::uint32_t value = loadPixel(source + pixel * bytesPerPixel);
            if (opacity != nullptr)
                value = withOpacity(value, opacity[pixel]);
            for (std::size_t copy = 0; copy < scale; ++copy)
                storePixel(output + (pixel * scale + copy) * bytesPerPixel, value);
        }
        for (std::size_t row = 1; row < scale; ++row)
            std::memcpy(output + row * stride, output, pixels * scale * bytesPerPixel);
    }

    template <std::size_t Scale, bool Stream> RowConversion rowConversion(bool withOpacity)
    {
        return withOpacity ? convertRow<Scale, true, Stream> : convertRow<Scale, false, Stream>;
    }

    // The row conversion for a scale the loops are made for, or null.
    // Streaming needs every group's place 16-byte aligned.
    template <bool Stream> RowConversion rowConversion(std::size_t scale, bool withOpacity)
    {
        switch (scale) {
        case 1:
            return rowConversion<1, Stream>(withOpacity);
        case 2:
            return rowConversion<2, Stream>(withOpacity);
        case 3:
            return rowConversion<3, Stream>(withOpacity);
        case 4:
            return rowConversion<4, Stream>(withOpacity);
        default:
            return nullptr;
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
    // The first image pixel and every row start 16-byte aligned (as whole
    // frames in shared memory are): then each group's place is too.
    const auto imageColumn = static_cast<std::size_t>(rectangle.left - target.left);
    const std::uint8_t* first = target.data
        + static_cast<std::size_t>(rectangle.top - target.top) * scale * target.stride
        + imageColumn * scale * bytesPerPixel;
    const bool aligned = reinterpret_cast<std::uintptr_t>(first) % sizeof(Bytes16) == 0
        && target.stride % sizeof(Bytes16) == 0;
    const bool withOpacity = target.opacity != nullptr;
    const RowConversion conversion
        = aligned ? rowConversion<true>(scale, withOpacity) : rowConversion<false>(scale, withOpacity);
    for (int row = rectangle.top; row < rectangle.bottom; ++row) {
        const std::size_t frameOffset = static_cast<std::size_t>(row) * static_cast<std::size_t>(frameWidth)
            + static_cast<std::size_t>(rectangle.left);
        const std::uint8_t* source = frame + frameOffset * bytesPerPixel;
        const std::uint8_t* opacity = target.opacity != nullptr ? target.opacity + frameOffset : nullptr;
        std::uint8_t* output = target.data
            + static_cast<std::size_t>(row - target.top) * scale * target.stride
            + imageColumn * scale * bytesPerPixel;
        if (scale == 1 && opacity == nullptr)
            std::memcpy(output, source, pixels * bytesPerPixel);
        else if (conversion != nullptr)
            conversion(source, opacity, output, target.stride, pixels);
        else
            convertRowAnyScale(source, opacity, output, target.stride, pixels, scale);
    }
    if (aligned)
        finishStreaming();
}

} // namespace platform
