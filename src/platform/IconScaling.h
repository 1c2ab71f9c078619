// Scaling the program icon to the sizes desktops ask for.
#pragma once

#include "platform/WindowTypes.h"

namespace platform {

// `icon` at width × height: each new pixel averages the pixels it covers
// (weighted by their alpha, so transparent pixels lend no colour); growing
// repeats pixels. An empty or malformed icon, or a size below 1, gives an
// empty image.
IconImage scaledIcon(const IconImage& icon, int width, int height);

} // namespace platform
