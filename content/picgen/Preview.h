// Preview: the whole player as the program would show it over a patterned
// desktop, composed from the generated pictures, for judging the look.
#pragma once

#include "Canvas.h"
#include "PictureSet.h"

#include <vector>

namespace picgen {

// The player at (40, 40) on a 430 × 448 desktop: the skin blended over it,
// buttons (play pressed, next and minimise hovered), lit meters, the strip with
// sample text and the panel with a composer, a title and the robot.
Canvas composePreview(const std::vector<Picture>& pictures);

} // namespace picgen
