// Renders with libopenmpt (the disk's player) to measure, then scales sample data.
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

namespace composer {

namespace {
    constexpr int measureRate = 22050; // enough for level and peak, at half the cost
    constexpr std::size_t blockFrames = 8192;
    constexpr int passes = 3;
    // Samples are synthesised to peak at 0.9 of full scale, so gains up to this scale them
    // without clipping and the render scales with them: no second render is needed.
    constexpr double largestLinearGain = 1.1;

    void scaleSamples(modwriter::Song& song, double gain)
    {
        for (modwriter::Instrument& instrument : song.instruments)
            for (std::int16_t& frame : instrument.sample.frames)
                frame = static_cast<std::int16_t>(std::clamp(std::lround(frame * gain), -32767L, 32767L));
    }
} // namespace

Loudness measureLoudness(const std::vector<std::uint8_t>& moduleBytes)
{
    std::ostringstream log;
    openmpt::module module(moduleBytes.data(), moduleBytes.size(), log);
    module.ctl_set_integer("dither", 0);
    module.set_repeat_count(0);
    // Linear interpolation: levels and peaks come out within a fraction of a decibel of
    // the player's 8-tap filter, at a fraction of the cost.
    module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    std::vector<float> left(blockFrames), right(blockFrames);
    double sumOfSquares = 0.0, peak = 0.0;
    std::size_t total = 0;
    for (;;) {
        const std::size_t frames = module.read(measureRate, blockFrames, left.data(), right.data());
        if (frames == 0)
            break;
        for (std::size_t i = 0; i < frames; ++i) {
            sumOfSquares += double(left[i]) * left[i] + double(right[i]) * right[i];
            // Two plain maxima rather than one over a list, which (an array on the
            // stack) is dearer in the sanitizer trees, where every build runs this.
            peak = std::max(peak, std::max(std::abs(double(left[i])), std::abs(double(right[i]))));
        }
        total += frames;
    }
    const double meanSquare = total > 0 ? sumOfSquares / (2.0 * static_cast<double>(total)) : 0.0;
    return { meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -200.0, peak,
        static_cast<double>(total) / measureRate };
}

LevelledTune levelTune(ComposedTune& tune, double targetDecibels, double peakCeiling)
{
    LevelledTune result;
    for (int pass = 0; pass < passes; ++pass) {
        modwriter::WriteResult written = modwriter::writeModule(tune.format, tune.song);
        if (!written.ok()) {
            result.error = written.error;
            return result;
        }
        result.bytes = std::move(written.bytes);
        result.loudness = measureLoudness(result.bytes);
        if (result.loudness.peak <= 0.0) {
            result.error = "the tune renders silent";
            return result;
        }
        const double towardsTarget = std::pow(10.0, (targetDecibels - result.loudness.rmsDecibels) / 20.0);
        const double gain = std::min(towardsTarget, peakCeiling / result.loudness.peak);
        if (std::abs(20.0 * std::log10(gain)) < 0.25 && result.loudness.peak <= peakCeiling)
            break;
        scaleSamples(tune.song, gain);
        if (gain <= largestLinearGain) {
            modwriter::WriteResult rewritten = modwriter::writeModule(tune.format, tune.song);
            result.bytes = std::move(rewritten.bytes);
            result.loudness.rmsDecibels += 20.0 * std::log10(gain);
            result.loudness.peak *= gain;
            break;
        }
    }
    return result;
}

} // namespace composer
