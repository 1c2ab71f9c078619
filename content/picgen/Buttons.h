// Buttons: the key caps of the six buttons with their engraved icons, normal
// and pressed. The program shows pixels that differ between the two with red
// and blue exchanged while the pointer hovers, so the icon (blue when idle)
// turns amber on hover and glows cyan when pressed.
#pragma once

#include "Canvas.h"
#include "SkinLayout.h"

namespace picgen {

enum class ButtonState { normal, pressed };

// Draws the button's cap into `canvas`, whose pixel (0, 0) lies at the
// window position (originX, originY).
void paintButton(Canvas& canvas, const ButtonPlace& place, ButtonState state, int originX, int originY);

} // namespace picgen
