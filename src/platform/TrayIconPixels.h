// The tray icon's pixel work, apart from the window system: the icon's colour
// blended over what lies behind it, and colours packed into and read from the
// pixels of a display whose channels sit where its masks say.
#pragma once

#include "platform/WindowTypes.h"

#include <cstdint>

namespace platform {

// Where a display's pixels keep red, green and blue: one mask of bits each.
struct ChannelMasks {
    unsigned long red = 0;
    unsigned long green = 0;
    unsigned long blue = 0;
};

// An 8-bit channel value at the place and width of `mask` (0 for an empty mask).
unsigned long packChannel(unsigned value, unsigned long mask);
// The channel of `pixel` under `mask`, stretched to 8 bits (0 for an empty mask).
unsigned unpackChannel(unsigned long pixel, unsigned long mask);

// 0xAARRGGBB over a 0xRRGGBB background (0 for premultiplied colour over
// nothing), as 0xRRGGBB.
std::uint32_t blendOver(std::uint32_t pixel, std::uint32_t background);

// The pixel of `icon` shown at (x, y) of a side × side square that shows the
// whole icon, nearest pixel. The icon holds width × height pixels, side >= 1.
std::uint32_t iconPixelInSquare(const IconImage& icon, int side, int x, int y);

// The icon's pixel for a 32-bit tray that composites its icons: the alpha
// kept, the colour premultiplied by it.
unsigned long premultipliedPixel(std::uint32_t pixel);
// The icon's pixel blended over the display pixel `behind`, as a display pixel.
unsigned long pixelOver(std::uint32_t pixel, unsigned long behind, const ChannelMasks& masks);

} // namespace platform
