// PixelRowsMask: the row copies of the information panel's figure-and-title
// mask (whole pixels, colour bytes, colour bytes where the source is not
// transparent), in plain code the compiler vectorises and, on x86-64, in
// 256-bit registers for processors with AVX2 (processorHasAvx2). They are
// defined here, inline, so the panel's row loop compiles around them for each
// processor. Any thread, on buffers it owns; target and source never overlap.
#pragma once

#include "platform/PixelWords.h"
#include "skin/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace skin {

// Copies the colour bytes of `pixels` pixels, leaving each target pixel's alpha as it is.
inline void copyColourRowKeepAlpha(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    for (std::size_t byte = 0; byte < pixels * platform::bytesPerPixel; byte += platform::bytesPerPixel)
        platform::storePixel(target + byte,
            (platform::loadPixel(source + byte) & platform::colourBits)
                | (platform::loadPixel(target + byte) & platform::alphaBits));
}

// copyColourRowKeepAlpha for those of `pixels` pixels whose source alpha byte
// is not 0 (the others stay as they are), as whole-pixel selects.
inline void copyColourRowWhereAlpha(
    std::uint8_t* __restrict target, const std::uint8_t* __restrict source, std::size_t pixels)
{
    for (std::size_t byte = 0; byte < pixels * platform::bytesPerPixel; byte += platform::bytesPerPixel) {
        const std::uint32_t from = platform::loadPixel(source + byte);
        const std::uint32_t to = platform::loadPixel(target + byte);
        platform::storePixel(target + byte,
            (from & platform::alphaBits) != 0 ? (from & platform::colourBits) | (to & platform::alphaBits)
                                              : to);
    }
}

// The mask's row copies in plain code the compiler vectorises.
struct MaskRowsPlain {
    static void copyPixels(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        std::memcpy(target, source, pixels * platform::bytesPerPixel);
    }
    static void copyColour(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        copyColourRowKeepAlpha(target, source, pixels);
    }
    static void copyColourWhereAlpha(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        copyColourRowWhereAlpha(target, source, pixels);
    }
};

#if defined(__x86_64__)
// The same copies eight pixels a step in 256-bit registers. A row's last
// step ends at its last pixel and may overlap the one before: both
// copies give the same pixels when made twice (target and source never
// overlap). Rows of fewer than eight pixels take the plain loops.
struct MaskRowsAvx2 {
    __attribute__((target("avx2"))) static void copyPixels(
        std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        if (pixels < 8) {
            std::memcpy(target, source, pixels * platform::bytesPerPixel);
            return;
        }
        eightPixelSteps(
            pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                const std::size_t offset = pixel * platform::bytesPerPixel;
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + offset),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + offset)));
            });
    }
    __attribute__((target("avx2"))) static void copyColour(
        std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        if (pixels < 8) {
            copyColourRowKeepAlpha(target, source, pixels);
            return;
        }
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(platform::alphaBits));
        eightPixelSteps(
            pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                const std::size_t offset = pixel * platform::bytesPerPixel;
                auto* to = reinterpret_cast<__m256i*>(target + offset);
                const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + offset));
                _mm256_storeu_si256(to, _mm256_blendv_epi8(from, _mm256_loadu_si256(to), alpha));
            });
    }
    __attribute__((target("avx2"))) static void copyColourWhereAlpha(
        std::uint8_t* target, const std::uint8_t* source, std::size_t pixels)
    {
        if (pixels < 8) {
            copyColourRowWhereAlpha(target, source, pixels);
            return;
        }
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(platform::alphaBits));
        const __m256i zero = _mm256_setzero_si256();
        eightPixelSteps(
            pixels, [&](std::size_t pixel) __attribute__((target("avx2"))) {
                const std::size_t offset = pixel * platform::bytesPerPixel;
                auto* to = reinterpret_cast<__m256i*>(target + offset);
                const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + offset));
                const __m256i old = _mm256_loadu_si256(to);
                // Lanes whose source alpha is 0 keep the old pixel; the others
                // take the source's colour and keep the old alpha.
                const __m256i transparent = _mm256_cmpeq_epi32(_mm256_and_si256(from, alpha), zero);
                const __m256i keep = _mm256_or_si256(transparent, alpha);
                _mm256_storeu_si256(to, _mm256_blendv_epi8(from, old, keep));
            });
    }
};
#endif

} // namespace skin
