// The tune's instruments, synthesised into samples: tonal voices built cycle by cycle
// from harmonics (so loops are seamless and in tune) and drums built in the time domain.
#pragma once

#include "modwriter/Song.h"

#include <cstdint>
#include <string>

namespace composer {

inline constexpr double middleCHz = 261.6255653;

enum class Timbre {
    saw, // bright, all harmonics
    square, // hollow, odd harmonics
    pulse, // narrow pulse, nasal
    triangle, // soft, flute-like
    organ, // drawbar-like harmonic set
    pluck, // saw whose upper harmonics die away, no sustain
    bell, // two-operator FM with a decaying index, no sustain
    pad, // two detuned saws, slow attack, looped
    sub, // sine with a touch of second harmonic (bass)
};

struct ToneRecipe {
    Timbre timbre;
    int cycleLength; // frames per cycle at middle C (the sample plays at cycleLength * middle C)
    double brightness; // 0 (dark) .. 1 (bright)
    double attackSeconds;
    double decaySeconds; // time to fall to the sustain level (or to silence without sustain)
    double sustainLevel; // 0 = one-shot
    double pulseWidth; // for Timbre::pulse, 0.05 .. 0.5
    int bellRatio; // for Timbre::bell: modulator frequency ratio
};

modwriter::Instrument makeTone(const std::string& name, const ToneRecipe& recipe);

enum class Drum { kick, snare, clap, closedHat, openHat, tom, shaker };

// A drum sample recorded at rate frames per second, with its own character from seed; it
// sounds as recorded when struck an octave above middle C.
modwriter::Instrument makeDrum(const std::string& name, Drum drum, double rate, std::uint64_t seed);

} // namespace composer
