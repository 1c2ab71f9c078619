// Facts of the oscillator block: layout, plain waveforms, noise and filters.
#include "thx/ThxWaveTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace thx {
namespace {

    // Every test reads the one shared block; the last test checks that repeated calls hand back
    // the same object and that it equals a fresh build.
    const ThxWaveTables& tables()
    {
        return *sharedWaveTables();
    }

    // Copies count samples starting at offset into ints so whole runs compare with one EXPECT_EQ;
    // offset + count must stay inside samples, since no bounds are checked here.
    std::vector<int> samplesAt(std::size_t offset, std::size_t count)
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(tables().samples[offset + i]);
        return out;
    }

    // Start of the plain set, the value the layout test pins for setStart(plainSet); every
    // waveform offset below is relative to it.
    constexpr std::size_t plain = 202120;

    TEST(ThxWaveTables, LayoutOffsets)
    {
        EXPECT_EQ(waves::setStart(waves::plainSet), 202120u);
        // The next set starts 6520 samples later, so the plain set spans 6520 samples.
        EXPECT_EQ(waves::setStart(waves::plainSet + 1), 208640u);
        // Noise sits 4600 samples in: triangles and sawtooths take 252 each (4 + 8 + 16 + 32 + 64
        // + 128), then 32 squares of 128 take 4096, and 504 + 4096 = 4600.
        EXPECT_EQ(waves::setStart(waves::plainSet) + waves::noiseOffset, 206720u);
        EXPECT_EQ(waves::setStart(waves::plainSet) + waves::sawtoothOffset, 202372u);
        // Cycle lengths double from 4, so cycle n starts at 4 × (2^n − 1); n = 5 starts at 124 and
        // ends at 252, where the sawtooths begin.
        const std::size_t expectedCycleOffsets[] = { 0, 4, 12, 28, 60, 124 };
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(waves::cycleOffset(n), expectedCycleOffsets[n]);
    }

    TEST(ThxWaveTables, PlainWaveforms)
    {
        struct Case {
            const char* name;
            std::size_t offset;
            std::vector<int> samples;
        };
        // Sawtooth 4 climbs by 85 from −128 to 127. The "ends" cases check only the last two
        // samples of a cycle, e.g. 252 + 12 + 14 is the final pair of the 16-sample sawtooth.
        // Square edges start at the last low sample.
        const Case cases[] = {
            { "triangle 4", plain + 0, { 0, 127, 0, -128 } },
            { "triangle 8", plain + 4, { 0, 64, 127, 64, 0, -64, -128, -64 } },
            { "triangle 16", plain + 12,
                { 0, 32, 64, 96, 127, 96, 64, 32, 0, -32, -64, -96, -128, -96, -64, -32 } },
            { "sawtooth 4", plain + 252, { -128, -43, 42, 127 } },
            { "sawtooth 8", plain + 256, { -128, -92, -56, -20, 16, 52, 88, 124 } },
            { "sawtooth 16 ends", plain + 252 + 12 + 14, { 110, 127 } },
            { "sawtooth 128 ends", plain + 252 + 124 + 126, { 124, 126 } },
            { "square 0 edge", plain + 504 + 125, { -128, 127, 127 } },
            { "square 31 edge", plain + 504 + 31 * 128 + 63, { -128, 127 } },
            { "noise start", plain + 4600,
                { 127, 127, -88, -30, 120, 62, 44, -110, 82, -43, -128, -128, -85, -128, 127, 55 } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(samplesAt(c.offset, c.samples.size()), c.samples) << c.name;

        // Square j: 126 - 2j low samples, then 2 + 2j high ones.
        for (int j = 0; j < 32; ++j) {
            // Square j is the 128-sample cycle at 504 + 128j: j = 0 is 126 low and 2 high, so the
            // edge case reads from index 125, and j = 31 is an even 64/64 split with its edge at
            // 63.
            const std::vector<int> square = samplesAt(plain + 504 + static_cast<std::size_t>(j) * 128, 128);
            EXPECT_EQ(std::count(square.begin(), square.end(), -128), 126 - 2 * j) << j;
            EXPECT_EQ(std::count(square.begin(), square.end(), 127), 2 + 2 * j) << j;
        }
        // Sawtooths rise without wrapping.
        const std::vector<int> saw = samplesAt(plain + 252 + 124, 128);
        // The 128-sample sawtooth starts at 252 + 124; sorted means it never drops back to −128
        // inside the cycle.
        EXPECT_TRUE(std::is_sorted(saw.begin(), saw.end()));
    }

    TEST(ThxWaveTables, NoiseIsClippedWhiteNoise)
    {
        // Reads noiseSamples itself, not its copy inside the block.
        const std::vector<int> noise(noiseSamples.begin(), noiseSamples.end());
        // The counts at each clipping rail are pinned exactly, so any change to the noise source
        // or its clipping shows here.
        EXPECT_EQ(std::count(noise.begin(), noise.end(), 127), 491);
        EXPECT_EQ(std::count(noise.begin(), noise.end(), -128), 466);
        const double mean = std::accumulate(noise.begin(), noise.end(), 0.0) / noise.size();
        EXPECT_LT(std::abs(mean), 1.0);
        // Neighbouring samples are unrelated: the lag-1 correlation is small.
        double lagged = 0, power = 0;
        // Stops one short so noise[i + 1] stays in range; power therefore leaves out the last
        // sample, which barely moves the ratio.
        for (std::size_t i = 0; i + 1 < noise.size(); ++i) {
            lagged += (noise[i] - mean) * (noise[i + 1] - mean);
            power += (noise[i] - mean) * (noise[i] - mean);
        }
        EXPECT_LT(std::abs(lagged / power), 0.1);
    }

    // The first output of a filter step from the 4-sample triangle, worked out
    // independently: warm-up over 0, 127, 0, -128, then one output step for 0.
    std::pair<int, int> firstFilteredSample(int step)
    {
        // The gain grows by 0.0375 per step: step 0 gives 0.1, step 30 gives 1.225; multiplying by
        // the float constant keeps its single-precision rounding.
        const double g = (8 + 3 * step) * static_cast<double>(0.0125f);
        const auto clampTo = [](double v) { return std::min(127.0, std::max(-128.0, v)); };
        // band is held and re-rounded as float while low and high stay double; the results are
        // compared exactly, so this mix of precisions must match the block's values.
        float band = 0;
        double low = 0;
        for (const int x : { 0, 127, 0, -128 }) {
            const double high = clampTo(x - static_cast<double>(band) - low);
            band = static_cast<float>(clampTo(static_cast<float>(band + g * high)));
            low = clampTo(low + g * band);
        }
        // Unlike the warm-up, the output step also rounds high's input through float.
        const double high = clampTo(static_cast<float>(0 - static_cast<double>(band) - low));
        band = static_cast<float>(clampTo(static_cast<float>(band + g * high)));
        low = clampTo(low + g * band);
        // static_cast<int> truncates toward zero, so −0.7 becomes 0 and 12.9 becomes 12.
        return { static_cast<int>(low), static_cast<int>(high) };
    }

    TEST(ThxWaveTables, FilteredSetsStartWithTheFilteredTriangle)
    {
        // Steps 0–30 map to low-pass sets 0–30 and high-pass sets 32–62; each set's first sample
        // is the start of its 4-sample triangle.
        for (int k = 0; k < 31; ++k) {
            const auto [low, high] = firstFilteredSample(k);
            EXPECT_EQ(tables().samples[waves::setStart(k)], low) << "low-pass " << k;
            EXPECT_EQ(tables().samples[waves::setStart(32 + k)], high) << "high-pass " << k;
        }
    }

    TEST(ThxWaveTables, FilteringKeepsTheShapeAndLosesTheEdges)
    {
        // A low-pass filtered square has no sample jumping as far as the plain
        // square's edge, and higher cutoffs follow the plain square more closely.
        const auto edge = [](int set) {
            // The last square of the set (j = 31), the 64/64 split with a single low-to-high edge.
            const std::vector<int> square = samplesAt(waves::setStart(set) + 504 + 31 * 128, 128);
            int largest = 0;
            for (std::size_t i = 1; i < square.size(); ++i)
                largest = std::max(largest, std::abs(square[i] - square[i - 1]));
            return largest;
        };
        // Set 31 keeps the full jump from −128 to 127, i.e. 255; set 0, with the lowest gain,
        // smooths the edge most.
        EXPECT_EQ(edge(31), 255);
        EXPECT_LT(edge(0), edge(30));
        EXPECT_LT(edge(30), 255);
    }

    TEST(ThxWaveTables, SharedBlockIsBuiltOnceAndMatchesAFreshBuild)
    {
        EXPECT_EQ(sharedWaveTables().get(), sharedWaveTables().get());
        auto fresh = std::make_unique<ThxWaveTables>();
        buildWaveTables(*fresh);
        EXPECT_TRUE(fresh->samples == tables().samples);
    }

} // namespace
} // namespace thx
