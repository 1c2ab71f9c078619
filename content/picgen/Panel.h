// Panel: "back.tga", the dark screen behind the composer and title text, and
// the eight frames of the little robot that walks across it.
#pragma once

#include "Canvas.h"

namespace picgen {

// The 156 × 45 panel background: dark glass with faint scan lines and a floor
// line for the robot to walk on.
Canvas paintPanelBackground();

// One 39 × 53 frame (0 … 7) of the walking robot, in the colours it should
// show on screen; alpha is 0 or 255 only, since the program copies every
// pixel with any alpha. It stays within the rows and columns the panel shows.
Canvas paintFigureFrame(int frame);

} // namespace picgen
