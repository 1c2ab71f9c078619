// NoiseGenerator: grey noise pixels, four generator steps at a time with AVX2.
#include "visuals/NoiseGenerator.h"

#include "platform/PixelWords.h"
#include "skin/PixelRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define MUSICDISK_AVX2_NOISE 1
#endif

namespace visuals {

namespace {

    using platform::bytesPerPixel;
    using platform::opaqueAlpha;

    constexpr std::size_t valuesPerStep = 8;
    constexpr std::uint8_t greyMask = 127;

    // An opaque grey pixel, as a word in memory order, of the low 7 bits of `value`.
    inline std::uint32_t greyPixel(std::uint8_t value)
    {
        const std::uint32_t grey = value & greyMask;
        if constexpr (std::endian::native == std::endian::little)
            return grey | grey << 8 | grey << 16 | std::uint32_t { opaqueAlpha } << 24;
        else
            return grey << 24 | grey << 16 | grey << 8 | opaqueAlpha;
    }

#if defined(MUSICDISK_AVX2_NOISE)
    // a × b modulo 2^64 in each 64-bit lane, with b's halves given apart.
    __attribute__((target("avx2"))) inline __m256i multiply64(__m256i a, __m256i bLow, __m256i bHigh)
    {
        const __m256i low = _mm256_mul_epu32(a, bLow);
        const __m256i cross
            = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), bLow), _mm256_mul_epu32(a, bHigh));
        return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
    }

    // Whole rounds of 32 pixels from four steps, one step in each 64-bit
    // lane; `state` moves on by the steps taken. Returns the pixels drawn.
    __attribute__((target("avx2"))) std::size_t drawGreysAvx2(
        std::uint8_t* pixels, std::size_t count, std::uint64_t& state)
    {
        constexpr std::size_t lanes = 4;
        constexpr std::size_t roundPixels = lanes * valuesPerStep;
        const std::size_t rounds = count / roundPixels;
        if (rounds == 0)
            return 0;
        constexpr std::uint64_t c = NoiseGenerator::increment;
        __m256i steps
            = _mm256_set_epi64x(static_cast<long long>(state + 4 * c), static_cast<long long>(state + 3 * c),
                static_cast<long long>(state + 2 * c), static_cast<long long>(state + c));
        const __m256i stride = _mm256_set1_epi64x(static_cast<long long>(lanes * c));
        const auto low
            = [](std::uint64_t multiplier) { return static_cast<long long>(multiplier & 0xFFFFFFFFu); };
        const auto high = [](std::uint64_t multiplier) { return static_cast<long long>(multiplier >> 32); };
        const __m256i firstLow = _mm256_set1_epi64x(low(NoiseGenerator::firstMultiplier));
        const __m256i firstHigh = _mm256_set1_epi64x(high(NoiseGenerator::firstMultiplier));
        const __m256i secondLow = _mm256_set1_epi64x(low(NoiseGenerator::secondMultiplier));
        const __m256i secondHigh = _mm256_set1_epi64x(high(NoiseGenerator::secondMultiplier));
        const __m256i greys = _mm256_set1_epi8(static_cast<char>(greyMask));
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(std::uint32_t { opaqueAlpha } << 24));
        // Value j of a step (j = 0..7) to the three colour bytes of pixel j:
        // values 0 to 3 in the low 128 bits, 4 to 7 in the high; -128 writes 0.
        const __m256i spread = _mm256_setr_epi8(0, 0, 0, -128, 1, 1, 1, -128, 2, 2, 2, -128, 3, 3, 3, -128, 4,
            4, 4, -128, 5, 5, 5, -128, 6, 6, 6, -128, 7, 7, 7, -128);
        for (std::size_t round = 0; round < rounds; ++round) {
            __m256i z = steps;
            steps = _mm256_add_epi64(steps, stride);
            z = multiply64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), firstLow, firstHigh);
            z = multiply64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), secondLow, secondHigh);
            z = _mm256_and_si256(_mm256_xor_si256(z, _mm256_srli_epi64(z, 31)), greys);
            // Step k's value in every 64-bit lane, then spread to eight pixels.
            const __m256i step[lanes]
                = { _mm256_permute4x64_epi64(z, 0x00), _mm256_permute4x64_epi64(z, 0x55),
                      _mm256_permute4x64_epi64(z, 0xAA), _mm256_permute4x64_epi64(z, 0xFF) };
            std::uint8_t* out = pixels + round * roundPixels * bytesPerPixel;
            for (std::size_t k = 0; k < lanes; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * valuesPerStep * bytesPerPixel),
                    _mm256_or_si256(_mm256_shuffle_epi8(step[k], spread), alpha));
        }
        state += rounds * lanes * c;
        return rounds * roundPixels;
    }
#endif

} // namespace

void NoiseGenerator::drawGreysPlain(std::uint8_t* pixels, std::size_t count)
{
    // The generator's values of a chunk first, then one whole-pixel store
    // each: two loops the compiler vectorises.
    constexpr std::size_t chunkSteps = 64;
    std::uint8_t values[chunkSteps * valuesPerStep];
    for (std::size_t first = 0; first < count; first += sizeof values) {
        const std::size_t chunk = std::min(count - first, sizeof values);
        for (std::size_t step = 0; step * valuesPerStep < chunk; ++step) {
            std::uint64_t step64 = next();
            if constexpr (std::endian::native == std::endian::big)
                step64 = __builtin_bswap64(step64); // lowest value first
            std::memcpy(values + step * valuesPerStep, &step64, sizeof step64);
        }
        std::uint8_t* out = pixels + first * bytesPerPixel;
        for (std::size_t pixel = 0; pixel < chunk; ++pixel)
            platform::storePixel(out + pixel * bytesPerPixel, greyPixel(values[pixel]));
    }
}

void NoiseGenerator::drawGreys(std::uint8_t* pixels, std::size_t count)
{
    std::size_t drawn = 0;
#if defined(MUSICDISK_AVX2_NOISE)
    if (skin::processorHasAvx2())
        drawn = drawGreysAvx2(pixels, count, state_);
#endif
    drawGreysPlain(pixels + drawn * bytesPerPixel, count - drawn);
}

} // namespace visuals
