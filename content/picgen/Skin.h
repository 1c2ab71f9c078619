// Skin: the 350 × 368 window picture "main.tga": the irregular outline with
// its glowing half-transparent rim, the metal body and everything engraved on
// it. The buttons are drawn over it separately (Buttons.h).
#pragma once

#include "Canvas.h"
#include "Shapes.h"

namespace picgen {

// Pixels of the rim: alpha falls from near opaque to near clear across it.
inline constexpr float skinRimWidth = 4.0f;

// Signed distance to the skin's outline (negative inside).
float skinOutlineDistance(Point p);

// The skin without buttons: outline, rim, body, dish, channels, panel bezel,
// strip slot and both (unlit) meter pods.
Canvas paintSkinBody();

} // namespace picgen
