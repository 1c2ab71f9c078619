// Building the oscillator block: plain waveforms and their filtered sets.
#include "thx/ThxWaveTables.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace thx {

namespace {

    using Samples = std::span<std::int8_t>;

    constexpr int sampleMin = -128;
    constexpr int sampleMax = 127;

    void buildSawtooth(Samples out)
    {
        const int length = static_cast<int>(out.size());
        const int step = 256 / (length - 1);
        for (int i = 0; i < length; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(sampleMin + i * step);
    }

    void buildTriangle(Samples out)
    {
        const int quarter = static_cast<int>(out.size()) / 4;
        const int delta = 128 / quarter;
        std::vector<int> half;
        for (int i = 0; i < quarter; ++i)
            half.push_back(i * delta);
        half.push_back(sampleMax);
        for (int i = 1; i < quarter; ++i)
            half.push_back(128 - i * delta);
        // The falling half mirrors the rising one; the peak 127 becomes -128, not -127.
        for (std::size_t i = 0; i < half.size(); ++i) {
            out[i] = static_cast<std::int8_t>(half[i]);
            out[half.size() + i] = static_cast<std::int8_t>(half[i] == sampleMax ? sampleMin : -half[i]);
        }
    }

    void buildSquare(Samples out, int number)
    {
        const int lowSamples = waves::longestCycle - 2 - 2 * number;
        for (int i = 0; i < waves::longestCycle; ++i)
            out[static_cast<std::size_t>(i)]
                = static_cast<std::int8_t>(i < lowSamples ? sampleMin : sampleMax);
    }

    template <typename Value> Value clampSample(Value value)
    {
        return std::clamp(value, static_cast<Value>(sampleMin), static_cast<Value>(sampleMax));
    }

    // The coefficient of each filter step, low-pass set `step` and high-pass
    // set 32 + step.
    std::array<double, waves::filterStepCount> filterCoefficients()
    {
        constexpr float coefficientUnit = 0.0125f;
        std::array<double, waves::filterStepCount> coefficients {};
        for (int step = 0; step < waves::filterStepCount; ++step) {
            const int frequency = 8 + 3 * step;
            coefficients[static_cast<std::size_t>(step)] = frequency * static_cast<double>(coefficientUnit);
        }
        return coefficients;
    }

    // A state-variable filter run over one cycle twice: a warm-up pass, then
    // an output pass that writes the low-pass and the high-pass result. The
    // mix of float and double rounding is deliberate: it fixes every table
    // byte. All 31 steps run side by side over the same input: each step's
    // filter depends only on its own previous values, so the processor works
    // on the 31 chains at once instead of waiting on one chain's latency, and
    // every step computes exactly what it would alone.
    void filterCycleAllSteps(std::span<const std::int8_t> in, Samples block, std::size_t offset,
        const std::array<double, waves::filterStepCount>& coefficient)
    {
        constexpr std::size_t steps = waves::filterStepCount;
        std::array<float, steps> band {};
        std::array<double, steps> low {};
        for (const std::int8_t x : in) {
            for (std::size_t step = 0; step < steps; ++step) {
                const double high = clampSample(x - static_cast<double>(band[step]) - low[step]);
                band[step] = clampSample(static_cast<float>(band[step] + coefficient[step] * high));
                low[step] = clampSample(low[step] + coefficient[step] * band[step]);
            }
        }
        std::array<std::int8_t, steps> lowOut {};
        std::array<std::int8_t, steps> highOut {};
        for (std::size_t i = 0; i < in.size(); ++i) {
            for (std::size_t step = 0; step < steps; ++step) {
                const double high
                    = clampSample(static_cast<float>(in[i] - static_cast<double>(band[step]) - low[step]));
                band[step] = clampSample(static_cast<float>(band[step] + coefficient[step] * high));
                low[step] = clampSample(low[step] + coefficient[step] * band[step]);
                lowOut[step] = static_cast<std::int8_t>(static_cast<int>(low[step]));
                highOut[step] = static_cast<std::int8_t>(static_cast<int>(high));
            }
            for (std::size_t step = 0; step < steps; ++step) {
                const std::size_t at = offset + i;
                block[waves::setStart(static_cast<int>(step)) + at] = lowOut[step];
                block[waves::setStart(waves::plainSet + 1 + static_cast<int>(step)) + at] = highOut[step];
            }
        }
    }

    // The 45 waveforms of a set as (offset, length) pairs in set order.
    template <typename Visit> void forEachWaveform(Visit visit)
    {
        for (int group = 0; group < 2; ++group)
            for (int waveLength = 0; waveLength < waves::waveLengthCount; ++waveLength)
                visit(group * waves::groupBytes + waves::cycleOffset(waveLength),
                    std::size_t { 4 } << waveLength);
        for (int square = 0; square < waves::squareCount; ++square)
            visit(waves::squareOffset + static_cast<std::size_t>(square) * waves::longestCycle,
                std::size_t { waves::longestCycle });
        visit(waves::noiseOffset, std::size_t { waves::noiseLength });
    }

} // namespace

void buildWaveTables(ThxWaveTables& tables)
{
    Samples block(tables.samples);
    Samples plain = block.subspan(waves::setStart(waves::plainSet), waves::setBytes);

    for (int waveLength = 0; waveLength < waves::waveLengthCount; ++waveLength)
        buildSawtooth(
            plain.subspan(waves::sawtoothOffset + waves::cycleOffset(waveLength), 4u << waveLength));
    for (int waveLength = 0; waveLength < waves::waveLengthCount; ++waveLength)
        buildTriangle(
            plain.subspan(waves::triangleOffset + waves::cycleOffset(waveLength), 4u << waveLength));
    for (int square = 0; square < waves::squareCount; ++square)
        buildSquare(
            plain.subspan(waves::squareOffset + static_cast<std::size_t>(square) * waves::longestCycle,
                waves::longestCycle),
            square);
    std::copy(noiseSamples.begin(), noiseSamples.end(), plain.begin() + waves::noiseOffset);

    const std::array<double, waves::filterStepCount> coefficients = filterCoefficients();
    forEachWaveform([&](std::size_t offset, std::size_t length) {
        filterCycleAllSteps(plain.subspan(offset, length), block, offset, coefficients);
    });
}

std::shared_ptr<const ThxWaveTables> sharedWaveTables()
{
    static const std::shared_ptr<const ThxWaveTables> shared = [] {
        auto tables = std::make_shared<ThxWaveTables>();
        buildWaveTables(*tables);
        return std::shared_ptr<const ThxWaveTables>(std::move(tables));
    }();
    return shared;
}

} // namespace thx
