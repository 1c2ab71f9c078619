// The two level meters: composing their pictures from the skin and choosing
// the picture that matches the channel level on every frame.
#pragma once

#include "visuals/VisualsState.h"

namespace resources {
class DataArchive;
}

#include <cstdint>

namespace visuals {

inline constexpr int meterWidth = 52;
inline constexpr int meterHeight = 32;
inline constexpr int rightMeterX = 298;
inline constexpr int leftMeterX = 0;
inline constexpr int meterY = 336;
// The skin the meters are cut from: 350 × 368, blue-first.
inline constexpr int skinWidth = 350;
inline constexpr int skinHeight = 368;

// Read the six pictures of a meter from `archive`, each with loadTga24 at 52 × 32; a missing
// one is null after the reader's own message. The right meter reads "eq_1.tga"
// to "eq_5.tga" into pictures 1 to 5 and then "eq_1.tga" again into picture 0;
// the left meter reads "eq_1.tga" into picture 0 first, then the five.
MeterPictures readRightMeterPictures(resources::DataArchive& archive);
MeterPictures readLeftMeterPictures(resources::DataArchive& archive);

// Makes picture 0 the skin under the right meter (in red-first order) and gives
// all six pictures the skin's outline there, without rows 30, 31 and columns
// 50, 51. Returns 0, changing nothing, when the skin or a picture is missing;
// such a meter is left out.
int composeRightMeter(MeterPictures& pictures, const std::uint8_t* skin);
// The same for the left meter: pictures 1 to 5 are first mirrored left to
// right, and the outline leaves out rows 0 to 2 and columns 0 to 2.
int composeLeftMeter(MeterPictures& pictures, const std::uint8_t* skin);

// Measures, for every pair of the meter's pictures, the part of the second
// that drawing it where the first was drawn changes: its opaque pixels that
// the first does not show in the same colour. With the measure, a change of
// picture draws only that part. Call once the pictures are final; without a
// measure (or with a missing picture) every change draws the whole picture.
void measurePictureChanges(LevelMeter& meter);

// The picture for a channel level: level / 16, at most 5.
int meterPictureIndex(std::int32_t channelLevel);

// Per-frame handlers (widget event 7); argument: the Visuals record. They read
// the channel level (except in hidden mode, where the unlit picture 0 is shown)
// and switch the meter widget's picture, marking it dirty only on a change.
void updateRightMeter(void* visuals, std::uint32_t time);
void updateLeftMeter(void* visuals, std::uint32_t time);

} // namespace visuals
