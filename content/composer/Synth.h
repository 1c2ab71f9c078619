// The tune's instruments, synthesised into samples: tonal voices built cycle by cycle
// from harmonics (so loops are seamless and in tune) and drums built in the time domain.
#pragma once

#include "modwriter/Song.h"

#include <cstdint>
#include <string>

namespace composer {

inline constexpr double middleCHz = 261.6255653;

enum class Timbre {
    Saw, // bright, all harmonics
    Square, // hollow, odd harmonics
    Pulse, // narrow pulse, nasal
    Triangle, // soft, flute-like
    Organ, // drawbar-like harmonic set
    Pluck, // saw whose upper harmonics die away, no sustain
    Bell, // two-operator FM with a decaying index, no sustain
    Pad, // two detuned saws, slow attack, looped
    Sub, // sine with a touch of second harmonic (bass)
};

struct ToneSpec {
    Timbre timbre;
    int cycleLength; // frames per cycle at middle C (the sample plays at cycleLength * middle C)
    double brightness; // 0 (dark) .. 1 (bright)
    double attackSeconds;
    double decaySeconds; // time to fall to the sustain level (or to silence without sustain)
    double sustainLevel; // 0 = one-shot
    double pulseWidth; // for Pulse, 0.05 .. 0.5
    int bellRatio; // for Bell: modulator frequency ratio
};

modwriter::Instrument makeTone(const std::string& name, const ToneSpec& spec);

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Tom, Shaker };

// A drum sample recorded at rate frames per second, with its own character from seed; it
// sounds as recorded when struck an octave above middle C.
modwriter::Instrument makeDrum(const std::string& name, Drum drum, double rate, std::uint64_t seed);

} // namespace composer
