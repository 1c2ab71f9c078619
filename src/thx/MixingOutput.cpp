// Mixing the four voices into a block and converting it to PCM.
#include "thx/MixingOutput.h"

#include "platform/audio/AudioSink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace thx {

namespace {

    constexpr int lowestRate = 8000;
    constexpr int highestRate = 192000;
    constexpr float colourClock = 3579545.25f; // the wave buffer plays at colourClock / period Hz
    constexpr float fixedOne = 65536.0f; // 1.0 in 16.16 fixed point
    constexpr std::int32_t bufferEnd = waveBufferLength << 16; // 640.0
    constexpr std::int32_t lastSample = bufferEnd - 1;
    constexpr int sixteenBitGain = 64;
    // Clamping the sum before the gain keeps the product within 32 bits (so
    // the conversion vectorises): 512 × 64 = 32768 is the first value held at
    // the top, -512 × 64 = -32768 the last one reached at the bottom.
    constexpr std::int32_t sixteenBitReach = 32768 / sixteenBitGain;
    constexpr int eightBitShift = 2;

} // namespace

bool MixingOutput::configure(int rate, int bits, int blockFrames, float boostFactor)
{
    if (rate < lowestRate || rate > highestRate || blockFrames < 1)
        return false;
    sampleRate = rate;
    bitsPerSample = bits;
    framesPerBlock = blockFrames;
    mixBuffer.assign(
        static_cast<std::size_t>(rate) * static_cast<std::size_t>(blockFrames) / framesPerSecond, 0);
    return setBoost(0, boostFactor);
}

bool MixingOutput::release()
{
    mixBuffer.clear();
    mixBuffer.shrink_to_fit();
    return true;
}

bool MixingOutput::setBoost(int selector, float boostFactor)
{
    if (selector != 0 || !std::isfinite(boostFactor))
        return false;
    // The product is held within 32 bits so that a huge boost cannot overflow.
    constexpr float limit = 2.0e9f;
    for (int row = 0; row < volumeRows; ++row) {
        for (int index = 0; index < sampleValues; ++index) {
            const float product = static_cast<float>(row * (index - 128)) * boostFactor;
            const auto whole = static_cast<std::int32_t>(std::clamp(product, -limit, limit));
            volumeTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)] = whole / 64;
        }
    }
    boost = boostFactor;
    return true;
}

bool MixingOutput::setOption(int id, int value)
{
    if (id != interpolateOption)
        return false;
    interpolate = value;
    return true;
}

bool MixingOutput::getBoost(int selector, float& result) const
{
    if (selector != 0)
        return false;
    result = boost;
    return true;
}

bool MixingOutput::getOption(int id, int& result) const
{
    if (id != interpolateOption)
        return false;
    result = interpolate;
    return true;
}

std::int32_t MixingOutput::positionStep(int period, int rate)
{
    if (period <= 0 || rate <= 0)
        return 0;
    const double step = static_cast<double>(colourClock) / period * static_cast<double>(fixedOne) / rate;
    // Held below the buffer length so that one step never skips a whole lap.
    return static_cast<std::int32_t>(std::min(step, static_cast<double>(bufferEnd - 1)));
}

namespace {

    // The inner loops of mixVoices, one run of a voice within its buffer:
    // adds `count` samples of `wave` at the volume row `row` into `out`,
    // moving `position` (16.16) by `step` each; returns the position after.
    // Taking plain pointers, the loops keep everything they read in
    // registers instead of fetching the voice and the table again for each
    // sample (a store into the mixing buffer could, as far as the compiler
    // knows from the whole function, change them).
    std::int32_t mixRun(const std::int32_t* row, const std::int8_t* wave, std::int32_t* out, int count,
        std::int32_t position, std::int32_t step)
    {
        for (int j = 0; j < count; ++j) {
            out[j] += row[wave[position >> 16] + 128];
            position += step;
        }
        return position;
    }

    std::int32_t mixRunInterpolated(const std::int32_t* row, const std::int8_t* wave, std::int32_t* out,
        int count, std::int32_t position, std::int32_t step)
    {
        for (int j = 0; j < count; ++j) {
            const int index = position >> 16;
            const std::int64_t fraction = position & 0xFFFF;
            const std::int64_t here = row[wave[index] + 128];
            const std::int64_t next = row[wave[index + 1] + 128];
            out[j] += static_cast<std::int32_t>((here * (65536 - fraction) + next * fraction) >> 16);
            position += step;
        }
        return position;
    }

} // namespace

std::size_t MixingOutput::mixVoices(int count, std::size_t cursor)
{
    if (replayer == nullptr || count <= 0)
        return cursor;
    // Never write past the block, whatever count a caller passes.
    const std::size_t room = cursor < mixBuffer.size() ? mixBuffer.size() - cursor : 0;
    const int total = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), room));
    for (int v = 0; v < voiceCount; ++v) {
        const ThxVoice& voice = replayer->voices[static_cast<std::size_t>(v)];
        // A silent voice keeps its place. So does one whose period was never
        // set (an instrument started without a note): period 0 has no rate.
        if (voice.outVolume <= 0 || voice.outPeriod <= 0)
            continue;
        const auto& row = volumeTable[static_cast<std::size_t>(std::min(voice.outVolume, volumeRows - 1))];
        const std::int32_t step = positionStep(voice.outPeriod, sampleRate);
        if (step <= 0)
            continue;
        const std::int8_t* wave = voice.waveBuffer.data();
        std::int32_t position = voicePositions[static_cast<std::size_t>(v)];
        std::int32_t* out = mixBuffer.data() + cursor;
        int left = total;
        int done = 0;
        while (left > 0) {
            // One lap is subtracted; the remainder also mends a position set
            // from outside that lies laps away (or below 0).
            if (position >= bufferEnd || position < 0)
                position = position < 0 ? 0 : position % bufferEnd;
            const int run = std::min((lastSample - position) / step + 1, left);
            position = interpolate ? mixRunInterpolated(row.data(), wave, out + done, run, position, step)
                                   : mixRun(row.data(), wave, out + done, run, position, step);
            done += run;
            left -= run;
        }
        voicePositions[static_cast<std::size_t>(v)] = position;
    }
    return cursor + static_cast<std::size_t>(count);
}

void MixingOutput::renderBlock()
{
    std::fill(mixBuffer.begin(), mixBuffer.end(), 0);
    if (replayer == nullptr || sampleRate <= 0)
        return;
    const int multiplier = std::clamp(replayer->song.speedMultiplier, 1, 4);
    const int samplesPerFrame = sampleRate / framesPerSecond / multiplier;
    std::size_t cursor = 0;
    for (int frame = 0; frame < multiplier * framesPerBlock; ++frame) {
        replayer->playFrame();
        cursor = mixVoices(samplesPerFrame, cursor);
    }
}

std::size_t MixingOutput::blockBytes() const
{
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return 0;
    return static_cast<std::size_t>(sampleRate) * static_cast<std::size_t>(bitsPerSample / 8)
        * static_cast<std::size_t>(framesPerBlock) / framesPerSecond;
}

namespace {

    // Converts `count` samples a chunk at a time: each chunk into a local
    // buffer, then copied out. The caller's bytes might lie anywhere, even
    // over the mixing buffer as far as the compiler can tell, which keeps it
    // from converting many samples per instruction straight into them; the
    // local buffer cannot, so the conversion runs vectorised.
    template <std::size_t bytesPerSample, typename Convert>
    void convertInChunks(const std::int32_t* mixed, std::size_t count, std::uint8_t* out, Convert convert)
    {
        constexpr std::size_t chunkSamples = 256;
        std::array<std::uint8_t, chunkSamples * bytesPerSample> chunk;
        for (std::size_t first = 0; first < count; first += chunkSamples) {
            const std::size_t samples = std::min(chunkSamples, count - first);
            for (std::size_t i = 0; i < samples; ++i)
                convert(mixed[first + i], chunk.data() + i * bytesPerSample);
            std::memcpy(out + first * bytesPerSample, chunk.data(), samples * bytesPerSample);
        }
    }

} // namespace

std::size_t MixingOutput::convertBlock(std::span<std::uint8_t> out) const
{
    if (bitsPerSample == 16) {
        const std::size_t count = std::min(mixBuffer.size(), out.size() / 2);
        convertInChunks<2>(mixBuffer.data(), count, out.data(), [](std::int32_t mixed, std::uint8_t* bytes) {
            const std::int32_t scaled = std::clamp(mixed, -sixteenBitReach, sixteenBitReach) * sixteenBitGain;
            const auto sample = static_cast<std::int16_t>(std::min(scaled, 32767));
            const auto bits = static_cast<std::uint16_t>(sample);
            bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
            bytes[1] = static_cast<std::uint8_t>(bits >> 8);
        });
        return count * 2;
    }
    if (bitsPerSample == 8) {
        const std::size_t count = std::min(mixBuffer.size(), out.size());
        convertInChunks<1>(mixBuffer.data(), count, out.data(), [](std::int32_t mixed, std::uint8_t* bytes) {
            const int sample = std::clamp(mixed >> eightBitShift, -128, 127);
            bytes[0] = static_cast<std::uint8_t>(sample + platform::eightBitMiddle);
        });
        return count;
    }
    return 0;
}

} // namespace thx
