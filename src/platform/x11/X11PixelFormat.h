// The one pixel layout the window's buffers share with the X server without
// conversion: 32 bits, least significant byte first, blue, green, red, unused.
#pragma once

#include <X11/Xlib.h>

namespace platform {

inline constexpr int directBitsPerPixel = 32;
inline constexpr int directBytesPerPixel = 4;
inline constexpr unsigned long directRedMask = 0xFF0000;
inline constexpr unsigned long directGreenMask = 0x00FF00;
inline constexpr unsigned long directBlueMask = 0x0000FF;

// True when pixels in this layout are byte for byte our blue-first pixels.
inline bool isDirectLayout(
    int bitsPerPixel, int byteOrder, unsigned long red, unsigned long green, unsigned long blue)
{
    return bitsPerPixel == directBitsPerPixel && byteOrder == LSBFirst && red == directRedMask
        && green == directGreenMask && blue == directBlueMask;
}

} // namespace platform
