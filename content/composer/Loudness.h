// Loudness of a written module, measured by rendering it with libopenmpt, and the
// sample-level scaling that brings every tune of the disk to one level.
#pragma once

#include "TuneComposer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace composer {

struct Loudness {
    double rmsDecibels; // over the whole render, both channels, relative to full scale
    double peak; // largest sample magnitude, 1.0 = full scale
    double seconds; // rendered length
};

// The level every tune of the disk is brought to, and the ceiling its peak stays under (-1 dBFS).
inline constexpr double diskLevelDecibels = -17.0;
inline constexpr double diskPeakCeiling = 0.89;

Loudness measureLoudness(const std::vector<std::uint8_t>& moduleBytes);

// Scales the tune's samples so the rendered song sits at targetDecibels RMS with its
// peak below peakCeiling, and returns the written module and its measured loudness.
struct LevelledTune {
    std::vector<std::uint8_t> bytes;
    Loudness loudness;
    std::string error;
};
LevelledTune levelTune(ComposedTune& tune, double targetDecibels, double peakCeiling);

} // namespace composer
