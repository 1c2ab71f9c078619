// The synthesiser's oscillator block: triangles, sawtooths, squares and noise,
// plain and in 62 filtered copies, all precomputed once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace thx {

namespace waves {
    constexpr int waveLengthCount = 6; // cycles of 4, 8, ..., 128 samples
    constexpr int longestCycle = 128;
    constexpr int squareCount = 32;
    constexpr int noiseLength = 1920;
    constexpr int filterStepCount = 31;
    constexpr int setCount = 2 * filterStepCount + 1; // 31 low-pass, plain, 31 high-pass
    constexpr int plainSet = filterStepCount; // set 31
    constexpr int plainFilterPosition = plainSet + 1; // filter position 32 selects the plain set
    constexpr int lowestFilterPosition = 1;
    constexpr int highestFilterPosition = setCount; // 63

    constexpr std::size_t groupBytes = 4 + 8 + 16 + 32 + 64 + 128; // six cycles end to end: 252
    constexpr std::size_t triangleOffset = 0;
    constexpr std::size_t sawtoothOffset = groupBytes;
    constexpr std::size_t squareOffset = 2 * groupBytes; // 504
    constexpr std::size_t noiseOffset = squareOffset + squareCount * longestCycle; // 4600
    constexpr std::size_t setBytes = noiseOffset + noiseLength; // 6520
    constexpr std::size_t blockBytes = setCount * setBytes; // 410760
    static_assert(setBytes == 6520);
    static_assert(blockBytes == 410760);

    // Where the cycle of 4 << waveLength samples starts inside a group of six.
    constexpr std::size_t cycleOffset(int waveLength)
    {
        return (std::size_t { 4 } << waveLength) - 4;
    }
    constexpr std::size_t setStart(int set)
    {
        return static_cast<std::size_t>(set) * setBytes;
    }
} // namespace waves

// One contiguous block of signed 8-bit samples, 63 sets of 6520 bytes. Built
// once by buildWaveTables and read-only afterwards, so any number of threads
// may read it.
struct ThxWaveTables {
    std::array<std::int8_t, waves::blockBytes> samples;
};

// Fills the whole block: the plain set, then the 31 low-pass and 31 high-pass sets.
void buildWaveTables(ThxWaveTables& tables);

// The block every replayer shares unless it is handed one: built on first use
// (thread-safe) and kept for the rest of the run.
std::shared_ptr<const ThxWaveTables> sharedWaveTables();

// The 1920 stored noise samples.
extern const std::array<std::int8_t, waves::noiseLength> noiseSamples;

} // namespace thx
