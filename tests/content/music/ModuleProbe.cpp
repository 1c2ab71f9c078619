// Both parsers behind one small interface, plus plain renders for measurements.
#include "ModuleProbe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <xmp.h>

namespace content_music {

ModuleFacts probeWithOpenmpt(const std::vector<std::uint8_t>& bytes)
{
    ModuleFacts facts;
    try {
        std::ostringstream log;
        // The loader's log goes to a local stream; an exception from bytes the library cannot read
        // leaves loaded false and every other field at its default.
        openmpt::module module(bytes.data(), bytes.size(), log);
        facts.loaded = true;
        facts.type = module.get_metadata("type");
        facts.channels = module.get_num_channels();
        facts.orders = module.get_num_orders();
        facts.patterns = module.get_num_patterns();
        facts.seconds = module.get_duration_seconds();
    } catch (const openmpt::exception&) {
        facts.loaded = false;
    }
    return facts;
}

ModuleFacts probeWithXmp(const std::vector<std::uint8_t>& bytes)
{
    ModuleFacts facts;
    xmp_context context = xmp_create_context();
    // Zero means the module loaded; only then is its information read and the module released,
    // while the context is freed in either case.
    if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) == 0) {
        xmp_module_info info {};
        xmp_get_module_info(context, &info);
        facts.loaded = true;
        facts.type = info.mod->type;
        facts.channels = info.mod->chn;
        facts.orders = info.mod->len;
        facts.patterns = info.mod->pat;
        // The first sequence's duration is in milliseconds; dividing by 1000 gives seconds.
        facts.seconds = info.seq_data[0].duration / 1000.0;
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return facts;
}

namespace {
    // Renders the module once, handing each block of (interleaved) samples to eachBlock.
    template <typename EachBlock>
    void render(const std::vector<std::uint8_t>& bytes, int rate, int channels, EachBlock&& eachBlock)
    {
        std::ostringstream log;
        openmpt::module module(bytes.data(), bytes.size(), log);
        // Dither off and a repeat count of 0 make the render repeatable and play the song once.
        module.ctl_set_integer("dither", 0);
        module.set_repeat_count(0);
        // 4096 frames of up to two samples each, enough for either mode.
        std::vector<float> block(4096 * 2);
        for (;;) {
            // The one-buffer read renders mono, the other interleaved stereo; each returns frames
            // rendered, and 0 marks the end of the song.
            const std::size_t frames = channels == 1
                ? module.read(rate, 4096, block.data())
                : module.read_interleaved_stereo(rate, 4096, block.data());
            if (frames == 0)
                break;
            // The callback receives samples, not frames: frames times channels.
            eachBlock(block.data(), frames * static_cast<std::size_t>(channels));
        }
    }
} // namespace

std::vector<float> renderMono(const std::vector<std::uint8_t>& bytes, int rate)
{
    std::vector<float> out;
    render(bytes, rate, 1,
        [&out](const float* samples, std::size_t count) { out.insert(out.end(), samples, samples + count); });
    return out;
}

void LevelMeter::add(const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Squares are summed in double so long renders keep precision.
        sumOfSquares_ += double(samples[i]) * samples[i];
        peak_ = std::max(peak_, std::abs(double(samples[i])));
    }
    samples_ += count;
}

double LevelMeter::rmsDecibels() const
{
    // Dividing by at least 1 keeps an empty meter finite, and the 1e-20 term keeps the logarithm
    // finite for silence: 10 log10(1e-20) = -200.
    return 10.0 * std::log10(sumOfSquares_ / static_cast<double>(std::max<std::size_t>(samples_, 1)) + 1e-20);
}

LevelMeter measureStereo(const std::vector<std::uint8_t>& bytes, int rate)
{
    LevelMeter meter;
    render(bytes, rate, 2, [&meter](const float* samples, std::size_t count) { meter.add(samples, count); });
    return meter;
}

double zeroCrossingFrequency(const std::vector<float>& frames, int rate)
{
    long first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Only upward crossings count, from a negative sample to a non-negative one.
        if (frames[i - 1] < 0.0f && frames[i] >= 0.0f) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // The crossings after the first mark whole periods across last - first frames: 11 crossings
    // spanning 1091 frames at 48000 Hz give 10 * 48000 / 1091, about 440 Hz. Fewer than two
    // crossings give 0.
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the line a vector construction instead of a function declaration;
    // a file that cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace content_music
