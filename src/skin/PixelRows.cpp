// PixelRows: whole-pixel loads and stores with a select, so each loop vectorises.
#include "skin/PixelRows.h"

#include "platform/PixelWords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// Defined only on x86-64; the AVX2 functions below are built for AVX2 through their target
// attributes, and processorHasAvx2 decides at run time whether they are called.
#define MUSICDISK_AVX2_ROWS 1
#endif

namespace skin {
namespace {
    using platform::bytesPerPixel;
    using platform::loadPixel;
    using platform::opaqueAlpha;
    using platform::storePixel;

    // The colour bytes of a pixel word in memory order, the fourth cleared.
    constexpr std::uint32_t colourByteMask
        = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

    // The picture pixel's colour, red and blue swapped, with the skin
    // pixel's fourth byte.
    inline std::uint32_t swappedOver(std::uint32_t picture, std::uint32_t skin)
    {
        // Little-endian: red-first bytes R, G, B, A read as A<<24 | B<<16 | G<<8 | R; moving bits
        // 16-23 down and 0-7 up gives memory bytes B, G, R, then the skin's fourth byte. Example:
        // picture 10, 20, 30, 255 over skin 1, 2, 3, 4 gives 30, 20, 10, 4.
        if constexpr (std::endian::native == std::endian::little)
            return ((picture >> 16) & 0xFFu) | (picture & 0xFF00u) | ((picture & 0xFFu) << 16)
                | (skin & 0xFF000000u);
        else
            return (((picture >> 8) & 0xFFu) << 24) | (picture & 0xFF0000u) | (((picture >> 24) & 0xFFu) << 8)
                | (skin & 0xFFu);
    }

    // A skin pixel (blue-first, its own fourth byte) after the picture pixel
    // (red-first) is drawn over it: swapped in where the picture's alpha is
    // 255, else unchanged. Both read as 32-bit words in memory order.
    inline std::uint32_t drawnOver(std::uint32_t picture, std::uint32_t skin)
    {
        // The alpha is the picture's fourth byte in memory: the top bits of a little-endian word,
        // the low bits of a big-endian one.
        const std::uint32_t alpha
            = std::endian::native == std::endian::little ? picture >> 24 : picture & 0xFFu;
        // Only an alpha of exactly 255 draws the pixel; any other alpha, 254 included, leaves the
        // skin pixel as it is, with no blending.
        return alpha == opaqueAlpha ? swappedOver(picture, skin) : skin;
    }

    // Four pixels as 32-bit words in memory order, in one vector register.
    using FourPixels = std::uint32_t __attribute__((vector_size(16)));
    // 16 bytes: the offset of the second group of four pixels in drawEightOver.
    constexpr std::size_t fourPixelBytes = 4 * bytesPerPixel;

    // memcpy gives an unaligned load without an aliasing violation; it is compiled to a single
    // vector load.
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
        // The shifts and masks of the little-endian swappedOver, applied to all four lanes at
        // once.
        const FourPixels swapped = ((picture >> 16) & 0xFFu) | (picture & 0xFF00u) | ((picture & 0xFFu) << 16)
            | (skin & 0xFF000000u);
        // The vector compare yields all ones in lanes whose alpha is 255 and zero elsewhere, so
        // the mask selects lanes without a branch.
        const auto opaque = reinterpret_cast<FourPixels>((picture >> 24) == opaqueAlpha);
        const FourPixels drawn = (opaque & swapped) | (~opaque & skin);
        // A lane counts as changed only when its value differs, so an opaque picture pixel that
        // already matches the skin is not reported.
        changed = reinterpret_cast<FourPixels>(drawn != skin);
        return drawn;
    }

    // One bit per lane of a mask of all-ones or all-zero lanes, lane 0 lowest.
    inline unsigned laneBits(FourPixels lanes)
    {
#if defined(__SSE2__)
        // movemask takes the sign bit of each 32-bit lane, which an all-ones lane has set.
        return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(lanes)));
#else
        // Each lane is all ones or zero, so masking lane i with bit i sets that bit exactly when
        // the lane is all ones.
        return (lanes[0] & 1u) | (lanes[1] & 2u) | (lanes[2] & 4u) | (lanes[3] & 8u);
#endif
    }

    // drawnOver for the eight pixels at `to` and `from`, storing them only
    // when one changed; bit i of the result is set when pixel i changed.
    inline unsigned drawEightOver(std::uint8_t* to, const std::uint8_t* from)
    {
        FourPixels lowChanged;
        FourPixels highChanged;
        const FourPixels low = drawFourOver(loadFour(from), loadFour(to), lowChanged);
        const FourPixels high
            = drawFourOver(loadFour(from + fourPixelBytes), loadFour(to + fourPixelBytes), highChanged);
        // Example: pixels 1 and 2 of the first four and pixel 0 of the second four change, giving
        // 0b0110 | (0b0001 << 4) = 0x16.
        const unsigned changed = laneBits(lowChanged) | (laneBits(highChanged) << 4);
        // All eight are stored, unchanged lanes included, since those hold the skin value they
        // already had; a block with no change leaves memory untouched.
        if (changed != 0) {
            std::memcpy(to, &low, sizeof low);
            std::memcpy(to + fourPixelBytes, &high, sizeof high);
        }
        return changed;
    }
} // namespace

bool drawOpaqueRow(std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    // OR of each pixel's before-and-after difference: nonzero exactly when some pixel changed,
    // with no branch in the loop.
    std::uint32_t differences = 0;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const std::uint32_t skin = loadPixel(target + pixel * bytesPerPixel);
        const std::uint32_t drawn = drawnOver(loadPixel(source + pixel * bytesPerPixel), skin);
        differences |= drawn ^ skin;
        storePixel(target + pixel * bytesPerPixel, drawn);
    }
    return differences != 0;
}

PixelSpan drawOpaqueSpanPlain(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    // first starts past the row and end at zero, so a row with no change keeps first >= end and
    // returns an empty span.
    std::size_t first = pixels;
    std::size_t end = 0;
    std::size_t pixel = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // The block path needs little-endian words, which drawFourOver assumes, and at least eight
        // pixels; otherwise the loop below draws every pixel one at a time.
        if (pixels >= 8) {
            // Eight pixels at a time; a block that changes nothing is not
            // written. A row's last block ends at its last pixel and may
            // overlap the one before: drawing a pixel again changes nothing.
            eightPixelSteps(pixels, [&](std::size_t step) {
                const unsigned changed
                    = drawEightOver(target + step * bytesPerPixel, source + step * bytesPerPixel);
                if (changed == 0)
                    return;
                // The lowest set bit of changed is the block's first changed pixel. Example:
                // changed 0b00000110 at step 16 gives first 16 + 1 = 17, and changed << 24 has 5
                // leading zeros, so end is 16 + 8 − 5 = 19.
                first = std::min(first, step + static_cast<std::size_t>(std::countr_zero(changed)));
                // end needs no max: steps run forward, and an overlapping last block reports only
                // pixels not drawn before, since drawing a pixel again changes nothing.
                end = step + 8 - static_cast<std::size_t>(std::countl_zero(changed << 24));
            });
            // Every pixel has been drawn, so the tail loop below runs no pass.
            pixel = pixels;
        }
    }
    for (; pixel < pixels; ++pixel) {
        std::uint8_t* to = target + pixel * bytesPerPixel;
        const std::uint32_t skin = loadPixel(to);
        const std::uint32_t drawn = drawnOver(loadPixel(source + pixel * bytesPerPixel), skin);
        // Only changed pixels are stored and counted, so first and end bound exactly the pixels
        // that changed.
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

namespace {
    // drawSpan is a template argument, so each instantiation calls its span function directly and
    // can inline it, also inside the AVX2-targeted caller.
    template <PixelSpan (*drawSpan)(std::uint8_t*, const std::uint8_t*, std::size_t)>
    [[gnu::always_inline]] inline PixelBox drawRowsWith(std::uint8_t* target, std::size_t targetStride,
        const std::uint8_t* source, std::size_t sourceStride, std::size_t pixels, std::size_t rows)
    {
        // The min and max below narrow the box to the columns and rows that changed; when no row
        // changed, the test after the loop returns an empty box.
        PixelBox box { pixels, rows, 0, 0 };
        for (std::size_t row = 0; row < rows; ++row) {
            const PixelSpan changed
                = drawSpan(target + row * targetStride, source + row * sourceStride, pixels);
            if (changed.empty())
                continue;
            box.left = std::min(box.left, changed.first);
            box.right = std::max(box.right, changed.end);
            box.top = std::min(box.top, row);
            // bottom needs no max because rows run in order. Example: spans [3, 7) in row 2 and
            // [1, 4) in row 5 give left 1, right 7, top 2, bottom 6.
            box.bottom = row + 1;
        }
        if (box.left >= box.right)
            return {};
        return box;
    }
} // namespace

#if defined(MUSICDISK_AVX2_ROWS)
namespace {
    // drawnOver for eight pixels in 256-bit registers: one shuffle (red and
    // blue trade places, byte 3 taken from the skin), one compare for the
    // alpha and one blend.
    __attribute__((target("avx2"), always_inline)) inline __m256i drawnOverAvx2(__m256i picture, __m256i skin)
    {
        // Bytes 2, 1, 0 of each pixel to 0, 1, 2; byte 3 cleared.
        const __m256i swapRedBlue = _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12,
            -128, 2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
        // Selects each pixel's fourth byte: kept from the skin, and tested in the picture.
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        // Shuffle entries of -128 have their top bit set, which makes the shuffle write zero
        // there, so the skin's fourth byte can be ORed in. The shuffle works within each 128-bit
        // half, which is why the pattern is given twice.
        const __m256i swapped
            = _mm256_or_si256(_mm256_shuffle_epi8(picture, swapRedBlue), _mm256_and_si256(skin, alpha));
        // Lanes whose picture alpha is exactly 255 become all ones; blendv takes the swapped bytes
        // where a mask byte's top bit is set and the skin elsewhere.
        const __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(picture, alpha), alpha);
        return _mm256_blendv_epi8(skin, swapped, opaque);
    }

    // drawOpaqueSpanPlain with 256-bit registers: drawnOverAvx2 and one
    // compare for the change.
    __attribute__((target("avx2"))) PixelSpan drawOpaqueSpanAvx2(
        std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
    {
        // A row shorter than eight pixels cannot fill one 256-bit step.
        if (pixels < 8)
            return drawOpaqueSpanPlain(target, source, pixels);
        std::size_t first = pixels;
        std::size_t end = 0;
        // Drawing a pixel again changes nothing.
        eightPixelSteps(
            pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                auto* to = reinterpret_cast<__m256i*>(target + pixel * bytesPerPixel);
                const __m256i picture
                    = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + pixel * bytesPerPixel));
                const __m256i skin = _mm256_loadu_si256(to);
                const __m256i drawn = drawnOverAvx2(picture, skin);
                // One bit per pixel, set where the drawn pixel equals the skin; its complement
                // within the low eight bits marks the changed pixels.
                const auto same = static_cast<unsigned>(
                    _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(drawn, skin))));
                const unsigned changed = ~same & 0xFFu;
                if (changed == 0)
                    return;
                // As in drawEightOver, a group with no change is not stored.
                _mm256_storeu_si256(to, drawn);
                // The same bit arithmetic as in drawOpaqueSpanPlain: lowest set bit for first,
                // highest for end.
                first = std::min(first, pixel + static_cast<std::size_t>(std::countr_zero(changed)));
                end = pixel + 8 - static_cast<std::size_t>(std::countl_zero(changed << 24));
            });
        if (first >= end)
            return {};
        return { first, end };
    }

    __attribute__((target("avx2"))) PixelBox drawOpaqueRowsAvx2(std::uint8_t* target,
        std::size_t targetStride, const std::uint8_t* source, std::size_t sourceStride, std::size_t pixels,
        std::size_t rows)
    {
        return drawRowsWith<drawOpaqueSpanAvx2>(target, targetStride, source, sourceStride, pixels, rows);
    }
} // namespace

bool processorHasAvx2()
{
    // Runs once, on the first call; later calls return the stored answer. __builtin_cpu_init fills
    // the feature data that __builtin_cpu_supports reads.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

PixelSpan drawOpaqueSpan(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
{
    // The choice is made per row span, after the first call at the cost of reading the stored
    // flag.
    return processorHasAvx2() ? drawOpaqueSpanAvx2(target, source, pixels)
                              : drawOpaqueSpanPlain(target, source, pixels);
}

PixelBox drawOpaqueRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows)
{
    // Checked once per call rather than per row, so the whole row loop runs inside the
    // AVX2-targeted function.
    if (processorHasAvx2())
        return drawOpaqueRowsAvx2(target, targetStride, source, sourceStride, pixels, rows);
    return drawRowsWith<drawOpaqueSpanPlain>(target, targetStride, source, sourceStride, pixels, rows);
}
#else
// Without the AVX2 functions there is nothing to choose at run time.
bool processorHasAvx2()
{
    return false;
}

PixelSpan drawOpaqueSpan(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
{
    return drawOpaqueSpanPlain(target, source, pixels);
}

PixelBox drawOpaqueRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows)
{
    // The same row loop with the plain span function.
    return drawRowsWith<drawOpaqueSpanPlain>(target, targetStride, source, sourceStride, pixels, rows);
}
#endif

namespace {
    // __restrict promises that target and source do not overlap, which lets the compiler vectorise
    // the loop.
    [[gnu::always_inline]] inline void copyColourClearFourthLoop(
        std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
    {
        for (std::size_t pixel = 0; pixel < pixels; ++pixel)
            storePixel(
                target + pixel * bytesPerPixel, loadPixel(source + pixel * bytesPerPixel) & colourByteMask);
    }

#if defined(MUSICDISK_AVX2_ROWS)
    // The same eight pixels a step; the last step ends at the row's last
    // pixel and may copy a few pixels again.
    __attribute__((target("avx2"))) void copyColourClearFourthAvx2(
        std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
    {
        // A row shorter than eight pixels cannot fill one 256-bit step.
        if (pixels < 8) {
            copyColourClearFourthLoop(target, source, pixels);
            return;
        }
        // Keeps the three low bytes of each little-endian word, the colour bytes, and clears the
        // fourth.
        const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
        eightPixelSteps(
            pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                const std::size_t offset = pixel * bytesPerPixel;
                const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + offset));
                // A pixel written twice by the overlapping last step gets the same value, since
                // the value comes from the source alone.
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(target + offset), _mm256_and_si256(value, colour));
            });
    }
#endif
} // namespace

void copyColourClearFourth(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
#if defined(MUSICDISK_AVX2_ROWS)
    // The choice is made once per row, not per pixel.
    if (processorHasAvx2()) {
        copyColourClearFourthAvx2(target, source, pixels);
        return;
    }
#endif
    copyColourClearFourthLoop(target, source, pixels);
}

#if defined(MUSICDISK_AVX2_ROWS)
namespace {
    // drawOpaqueSpanAvx2 without the compare for the change: eight pixels
    // take drawnOverAvx2 and a store.
    __attribute__((target("avx2"))) void drawOpaqueRowsWholeAvx2(std::uint8_t* target,
        std::size_t targetStride, const std::uint8_t* source, std::size_t sourceStride, std::size_t pixels,
        std::size_t rows)
    {
        // No change is tracked: every eight-pixel group is stored whether it changed or not, which
        // is why nothing is returned.
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint8_t* targetRow = target + row * targetStride;
            const std::uint8_t* sourceRow = source + row * sourceStride;
            if (pixels < 8) {
                // drawOpaqueRow's change flag is not needed here.
                drawOpaqueRow(targetRow, sourceRow, pixels);
                continue;
            }
            // Drawing a pixel again changes nothing.
            eightPixelSteps(
                pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                    const std::size_t offset = pixel * bytesPerPixel;
                    auto* to = reinterpret_cast<__m256i*>(targetRow + offset);
                    const __m256i picture
                        = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceRow + offset));
                    _mm256_storeu_si256(to, drawnOverAvx2(picture, _mm256_loadu_si256(to)));
                });
        }
    }
} // namespace
#endif

void drawOpaqueRowsWholePlain(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows)
{
    // drawOpaqueRow's change flag is dropped for every row.
    for (std::size_t row = 0; row < rows; ++row)
        drawOpaqueRow(target + row * targetStride, source + row * sourceStride, pixels);
}

namespace {
    // When converted is not null it receives each finished row with the fourth byte cleared, at
    // the target's stride, not the source's.
    [[gnu::always_inline]] inline void copyOpaqueRowsLoop(std::uint8_t* target, std::size_t targetStride,
        const std::uint8_t* source, std::size_t sourceStride, std::size_t pixels, std::size_t rows,
        std::uint8_t* converted)
    {
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint8_t* __restrict to = target + row * targetStride;
            const std::uint8_t* __restrict from = source + row * sourceStride;
            // Every pixel is swapped in whatever its alpha; only the target's fourth byte is kept.
            for (std::size_t pixel = 0; pixel < pixels; ++pixel)
                storePixel(to + pixel * bytesPerPixel,
                    swappedOver(
                        loadPixel(from + pixel * bytesPerPixel), loadPixel(to + pixel * bytesPerPixel)));
            // Reads back the row just stored, so it must follow the loop above.
            if (converted != nullptr)
                for (std::size_t pixel = 0; pixel < pixels; ++pixel)
                    storePixel(converted + row * targetStride + pixel * bytesPerPixel,
                        loadPixel(to + pixel * bytesPerPixel) & colourByteMask);
        }
    }

#if defined(MUSICDISK_AVX2_ROWS)
    // Eight pixels a step: one shuffle (red and blue trade places) and one
    // blend that takes the fourth bytes from the skin. A row's last step
    // ends at its last pixel and may copy a few pixels again.
    __attribute__((target("avx2"))) void copyOpaqueRowsWholeAvx2(std::uint8_t* target,
        std::size_t targetStride, const std::uint8_t* source, std::size_t sourceStride, std::size_t pixels,
        std::size_t rows, std::uint8_t* converted)
    {
        if (pixels < 8) {
            copyOpaqueRowsLoop(target, targetStride, source, sourceStride, pixels, rows, converted);
            return;
        }
        // Unlike the mask in drawnOverAvx2, byte 3 stays in place, since the blend below replaces
        // it in the target and andnot clears it in the converted row.
        const __m256i swapRedBlue = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2,
            1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        // blendv looks only at the top bit of each mask byte, so 0xFF000000 takes byte 3 of each
        // pixel from the target and bytes 0-2 from the swapped picture.
        const __m256i fourthBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint8_t* targetRow = target + row * targetStride;
            std::uint8_t* convertedRow = converted != nullptr ? converted + row * targetStride : nullptr;
            const std::uint8_t* sourceRow = source + row * sourceStride;
            eightPixelSteps(
                pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                    const std::size_t offset = pixel * bytesPerPixel;
                    auto* to = reinterpret_cast<__m256i*>(targetRow + offset);
                    const __m256i picture
                        = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceRow + offset));
                    const __m256i swapped = _mm256_shuffle_epi8(picture, swapRedBlue);
                    _mm256_storeu_si256(to, _mm256_blendv_epi8(swapped, _mm256_loadu_si256(to), fourthBytes));
                    // The converted row gets exactly the colour bytes just stored, with the fourth
                    // byte cleared.
                    if (convertedRow != nullptr)
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(convertedRow + offset),
                            _mm256_andnot_si256(fourthBytes, swapped));
                });
        }
    }
#endif
} // namespace

void copyOpaqueRowsWholePlain(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows, std::uint8_t* converted)
{
    // The scalar loop, whatever the processor.
    copyOpaqueRowsLoop(target, targetStride, source, sourceStride, pixels, rows, converted);
}

void copyOpaqueRowsWhole(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows, std::uint8_t* converted)
{
#if defined(MUSICDISK_AVX2_ROWS)
    // The choice is made once for all rows.
    if (processorHasAvx2()) {
        copyOpaqueRowsWholeAvx2(target, targetStride, source, sourceStride, pixels, rows, converted);
        return;
    }
#endif
    copyOpaqueRowsLoop(target, targetStride, source, sourceStride, pixels, rows, converted);
}

void drawOpaqueRowsWhole(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows)
{
#if defined(MUSICDISK_AVX2_ROWS)
    // The choice is made once for all rows.
    if (processorHasAvx2()) {
        drawOpaqueRowsWholeAvx2(target, targetStride, source, sourceStride, pixels, rows);
        return;
    }
#endif
    // The scalar path draws each row with drawOpaqueRow.
    drawOpaqueRowsWholePlain(target, targetStride, source, sourceStride, pixels, rows);
}

} // namespace skin
