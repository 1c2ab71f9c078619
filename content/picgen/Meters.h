// Meters: the two level-meter pods in the skin's bottom corners and the five
// lit pictures "eq_1.tga" … "eq_5.tga" drawn over the right pod.
#pragma once

#include "Canvas.h"

namespace picgen {

// Draws the unlit pod into the right meter's corner and copies its mirror
// image into the left meter's corner (all four channels), so the program's
// mirrored eq pictures match the skin under the left meter.
void paintMeterPods(Canvas& skin);

// The right meter's corner of `skin` (52 × 32) with the first `level` bars lit.
Canvas paintMeterLevel(const Canvas& skin, int level);

} // namespace picgen
