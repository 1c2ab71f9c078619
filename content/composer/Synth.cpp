// Additive and FM synthesis of tonal samples, noise-and-sweep synthesis of drums.
#include "Synth.h"

#include "Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace composer {

namespace {
    // Scales every sample so its loudest frame sits at 90% of 16-bit full scale.
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr double peakLevel = 0.9 * 32767.0;
    // Because both saws complete whole cycles within the loop, the loop's end meets its start, and
    // the two saws beat once per loop.
    constexpr int padBeatCycles = 128; // the detuned saw runs 129 cycles per 128 of the main one

    // Rises linearly over the attack, then either decays exponentially (one-shots) or falls
    // linearly to the sustain level and holds. For example, attack 0.01, decay 0.4 and sustain
    // 0.65 give 1 - 0.35 * 0.5 = 0.825 at 0.21 s.
    double envelope(const ToneRecipe& recipe, double seconds)
    {
        if (seconds < recipe.attackSeconds)
            return seconds / recipe.attackSeconds;
        const double after = seconds - recipe.attackSeconds;
        if (recipe.sustainLevel <= 0.0)
            return std::exp(-after * 4.6 / recipe.decaySeconds); // -40 dB at decaySeconds
        if (after >= recipe.decaySeconds)
            return recipe.sustainLevel;
        return 1.0 - (1.0 - recipe.sustainLevel) * after / recipe.decaySeconds;
    }

    // Amplitude of harmonic k (1-based) of a timbre at a time after the note start.
    double harmonic(const ToneRecipe& recipe, int k, double seconds)
    {
        // Brightness 1 leaves every harmonic untouched; with brightness 0.5, harmonic 3 is scaled
        // by exp(-0.35), about 0.70.
        const double rolloff = std::exp(-static_cast<double>(k - 1) * (1.0 - recipe.brightness) * 0.35);
        switch (recipe.timbre) {
        case Timbre::saw:
            return rolloff / k;
        case Timbre::square:
            return k % 2 == 1 ? rolloff / k : 0.0;
        case Timbre::pulse:
            // With width 0.25, every fourth harmonic is sin(pi) = 0 and drops out.
            return rolloff * std::sin(std::numbers::pi * k * recipe.pulseWidth) / k;
        case Timbre::triangle:
            // Signs alternate over odd harmonics: k=1 gives +1, k=3 gives -1/9, k=5 gives +1/25.
            // Brightness has no effect here.
            return k % 2 == 1 ? ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k) : 0.0;
        case Timbre::organ: {
            constexpr double drawbars[] = { 0, 1.0, 0.6, 0.35, 0.5, 0, 0.25, 0, 0.3 };
            // Index 0 is unused since k starts at 1; the k < 9 guard keeps the lookup inside the
            // nine entries.
            return k < 9 ? drawbars[k] : 0.0;
        }
        case Timbre::pluck:
            // Each harmonic dies at a rate proportional to k, so the upper ones fade first;
            // brightness 1 gives 3k per second and brightness 0 gives 9k.
            return std::exp(-static_cast<double>(k) * seconds * (9.0 - 6.0 * recipe.brightness)) * rolloff
                / k;
        case Timbre::sub:
            return k == 1 ? 1.0
                          : (k == 2 ? 0.25 * recipe.brightness : (k == 3 ? 0.1 * recipe.brightness : 0.0));
        case Timbre::bell:
        case Timbre::pad:
            // These two are built by bellCycles and padLoop instead of by harmonic sums.
            return 0.0;
        }
        // Reached only for a value outside the listed enumerators.
        return 0.0;
    }

    void normalise(std::vector<double>& wave)
    {
        double peak = 0.0;
        for (double value : wave)
            peak = std::max(peak, std::abs(value));
        // An all-zero wave is left as it is rather than divided by zero.
        if (peak > 0.0)
            for (double& value : wave)
                value *= peakLevel / peak;
    }

    std::vector<std::int16_t> toFrames(const std::vector<double>& wave)
    {
        std::vector<std::int16_t> frames(wave.size());
        for (std::size_t i = 0; i < wave.size(); ++i)
            frames[i] = static_cast<std::int16_t>(std::lround(std::clamp(wave[i], -32767.0, 32767.0)));
        return frames;
    }

    // One cycle after another, each from the harmonic amplitudes at its time.
    std::vector<double> additiveCycles(const ToneRecipe& recipe, int cycles)
    {
        const int length = recipe.cycleLength;
        // Keeps harmonics below half the frames per cycle, for example 31 harmonics for a 64-frame
        // cycle, so none alias.
        const int highest = length / 2 - 1;
        std::vector<double> sine(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            sine[static_cast<std::size_t>(i)] = std::sin(twoPi * i / length);
        std::vector<double> wave;
        wave.reserve(static_cast<std::size_t>(cycles * length));
        for (int cycle = 0; cycle < cycles; ++cycle) {
            // At its base rate the sample plays one cycle per middle-C period, so cycle n starts n
            // / middleCHz seconds into the note.
            const double seconds = cycle / middleCHz;
            std::vector<double> amplitudes(static_cast<std::size_t>(highest + 1));
            for (int k = 1; k <= highest; ++k)
                amplitudes[static_cast<std::size_t>(k)] = harmonic(recipe, k, seconds);
            // Amplitudes and level stay fixed within a cycle and change only at cycle boundaries,
            // so each cycle starts and ends at phase zero and any single cycle can serve as a
            // loop.
            const double level = envelope(recipe, seconds);
            for (int i = 0; i < length; ++i) {
                double value = 0.0;
                for (int k = 1; k <= highest; ++k)
                    value += amplitudes[static_cast<std::size_t>(k)]
                        * sine[static_cast<std::size_t>((i * k) % length)];
                wave.push_back(value * level);
            }
        }
        return wave;
    }

    std::vector<double> bellCycles(const ToneRecipe& recipe, int cycles)
    {
        const int length = recipe.cycleLength;
        std::vector<double> wave;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            const double seconds = cycle / middleCHz;
            // The modulation index starts at 0.4 + 2.6 * brightness (1.7 at brightness 0.5) and
            // decays toward 0.4. The integer ratio makes the modulator finish whole cycles per
            // carrier cycle, so each cycle joins the next.
            const double index = 0.4 + 2.6 * recipe.brightness * std::exp(-seconds * 3.0);
            const double level = envelope(recipe, seconds);
            for (int i = 0; i < length; ++i) {
                const double phase = static_cast<double>(i) / length;
                wave.push_back(
                    level * std::sin(twoPi * phase + index * std::sin(twoPi * recipe.bellRatio * phase)));
            }
        }
        return wave;
    }

    // Two band-limited saws a few cents apart; the loop holds a whole beat period.
    std::vector<double> padLoop(const ToneRecipe& recipe)
    {
        const int length = recipe.cycleLength * padBeatCycles;
        // Keeps the detuned partials under half the loop length: with a 64-frame cycle the loop
        // has 8192 frames, and k = 30 reaches 30 * 129 = 3870 cycles, below 4096.
        const int highest = recipe.cycleLength / 2 - 2;
        std::vector<double> wave(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            const double phase = static_cast<double>(i) / length;
            double value = 0.0;
            for (int k = 1; k <= highest; ++k) {
                const double amplitude = std::exp(-(k - 1) * (1.0 - recipe.brightness) * 0.45) / k;
                value += amplitude * std::sin(twoPi * k * padBeatCycles * phase);
                // The one-radian offset keeps the two saws from starting in phase.
                value += amplitude * std::sin(twoPi * k * (padBeatCycles + 1) * phase + 1.0);
            }
            wave[static_cast<std::size_t>(i)] = value;
        }
        return wave;
    }
} // namespace

modwriter::Instrument makeTone(const std::string& name, const ToneRecipe& recipe)
{
    modwriter::Instrument instrument;
    instrument.name = name;
    modwriter::Sample& sample = instrument.sample;
    // One cycle then lasts exactly a middle-C period; a 64-frame cycle gives about 16744 frames
    // per second.
    sample.baseRate = recipe.cycleLength * middleCHz;
    std::vector<double> wave;
    if (recipe.timbre == Timbre::pad) {
        // Attack cycles fade in over the start of the loop's own material, then the loop repeats.
        const std::vector<double> loop = padLoop(recipe);
        // The sample holds the loop twice: first a faded-in copy, then the looped copy. The faded
        // copy ends on the frame that precedes loop[0], so the join into the loop is continuous.
        const std::size_t attack = loop.size();
        for (std::size_t i = 0; i < attack; ++i)
            wave.push_back(
                loop[i] * std::min(1.0, static_cast<double>(i) / sample.baseRate / recipe.attackSeconds));
        wave.insert(wave.end(), loop.begin(), loop.end());
        sample.loopStart = static_cast<std::uint32_t>(attack);
        sample.loopLength = static_cast<std::uint32_t>(loop.size());
    } else {
        const bool sustains = recipe.sustainLevel > 0.0;
        // Sustaining voices get 0.05 s extra so the final cycle lies past attack plus decay, where
        // the envelope already holds the sustain level. For example, 0.01 + 0.4 + 0.05 s gives
        // about 120 cycles.
        const double seconds = recipe.attackSeconds + recipe.decaySeconds + (sustains ? 0.05 : 0.0);
        const int cycles = std::max(4, static_cast<int>(seconds * middleCHz));
        wave = recipe.timbre == Timbre::bell ? bellCycles(recipe, cycles) : additiveCycles(recipe, cycles);
        if (sustains) {
            // The loop is the last cycle alone. One-shots get no loop and play through once.
            sample.loopStart = static_cast<std::uint32_t>((cycles - 1) * recipe.cycleLength);
            sample.loopLength = static_cast<std::uint32_t>(recipe.cycleLength);
        }
    }
    normalise(wave);
    sample.frames = toFrames(wave);
    // XM plays these: hold while the key is down, fade out after it is released.
    instrument.volumeEnvelope = { { { 0, 64 }, { 4, 64 }, { 24, 0 } }, 1 };
    instrument.fadeout = 1024;
    return instrument;
}

modwriter::Instrument makeDrum(const std::string& name, Drum drum, double rate, std::uint64_t seed)
{
    // The character value varies the kick's length and pitch, the snare's tone and the tom's pitch
    // from one seed to another.
    Random random(seed);
    const double character = random.fraction();
    // Setting the low bit keeps the xorshift state nonzero, since a zero state would stay zero and
    // give constant output. Each call returns a value in [-1, 1).
    std::uint32_t noiseState = static_cast<std::uint32_t>(seed | 1);
    auto noise = [&noiseState]() {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        return static_cast<double>(noiseState) / 2147483648.0 - 1.0;
    };
    double seconds = 0.3;
    switch (drum) {
    case Drum::kick:
        seconds = 0.35 + 0.15 * character;
        break;
    case Drum::snare:
    case Drum::clap:
        seconds = 0.3;
        break;
    case Drum::closedHat:
    case Drum::shaker:
        seconds = 0.08;
        break;
    case Drum::openHat:
        seconds = 0.35;
        break;
    case Drum::tom:
        seconds = 0.4;
        break;
    }
    // The drum rate is twice the tone rate, so a 64-frame tone cycle gives about 33488 frames per
    // second, and a kick lasts 0.35..0.5 s of that.
    const int length = static_cast<int>(seconds * rate);
    std::vector<double> wave(static_cast<std::size_t>(length));
    double phase = 0.0, low = 0.0, previous = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = i / rate;
        double value = 0.0;
        switch (drum) {
        case Drum::kick: {
            // Pitch sweeps from 155..215 Hz down toward 45 Hz; tanh then rounds off the peaks.
            const double frequency = 45.0 + (110.0 + 60.0 * character) * std::exp(-t * 28.0);
            phase += frequency / rate;
            value = std::sin(twoPi * phase) * std::exp(-t * 7.0) + 0.3 * noise() * std::exp(-t * 300.0);
            value = std::tanh(value * 1.6);
            break;
        }
        case Drum::snare: {
            phase += (170.0 + 40.0 * character) / rate;
            const double white = noise();
            // A one-pole low-pass; subtracting half of it from the white noise tilts the rattle
            // toward the highs.
            low += 0.35 * (white - low);
            value = 0.55 * std::sin(twoPi * phase) * std::exp(-t * 25.0)
                + (white - 0.5 * low) * std::exp(-t * 16.0);
            break;
        }
        case Drum::clap: {
            // Bursts fill the first 4 ms of each 11 ms window before 35 ms, which gives four
            // claps; after 30 ms a decaying tail takes over.
            const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.035 ? 1.0 : 0.0;
            const double white = noise();
            low += 0.5 * (white - low);
            value = low * (burst + std::exp(-std::max(0.0, t - 0.03) * 18.0) * (t > 0.03 ? 1.0 : 0.0));
            break;
        }
        case Drum::closedHat:
        case Drum::openHat:
        case Drum::shaker: {
            const double white = noise();
            const double high = white - previous; // first difference: bright noise
            previous = white;
            // Decay rates per second: open hat 9, shaker 30, closed hat 55. Only the shaker fades
            // in, over 15 ms.
            const double decay = drum == Drum::openHat ? 9.0 : (drum == Drum::shaker ? 30.0 : 55.0);
            const double attack = drum == Drum::shaker ? std::min(1.0, t / 0.015) : 1.0;
            value = high * attack * std::exp(-t * decay);
            break;
        }
        case Drum::tom: {
            // Pitch starts 1.5 times higher and settles onto 90..130 Hz.
            const double frequency = (90.0 + 40.0 * character) * (1.0 + 0.5 * std::exp(-t * 12.0));
            phase += frequency / rate;
            value = std::sin(twoPi * phase) * std::exp(-t * 8.0) + 0.15 * noise() * std::exp(-t * 40.0);
            break;
        }
        }
        // Short fade at the very end so the one-shot does not click off.
        const double tail = static_cast<double>(length - i) / (0.01 * rate);
        wave[static_cast<std::size_t>(i)] = value * std::min(1.0, tail);
    }
    normalise(wave);
    modwriter::Instrument instrument;
    instrument.name = name;
    // Drums are struck an octave above middle C, where they play at their recorded rate.
    instrument.sample.baseRate = rate / 2.0;
    instrument.sample.frames = toFrames(wave);
    return instrument;
}

} // namespace composer
