// X11WindowSystem: reading screen pixels from the root window.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PixelFormat.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
    constexpr int bytesPerPixel = directBytesPerPixel;

    // The position of a mask's lowest set bit, so a channel can be shifted to 0.
    int lowestBit(unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }

    // A channel scaled to 8 bits.
    std::uint8_t channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        const unsigned long maximum = mask >> lowestBit(mask);
        const unsigned long value = (pixel & mask) >> lowestBit(mask);
        return static_cast<std::uint8_t>(value * 255 / maximum);
    }
} // namespace

bool X11WindowSystem::captureScreen(int x, int y, int width, int height, std::uint8_t* pixels)
{
    if (display_ == nullptr || pixels == nullptr)
        return false;
    // A rectangle partly off the screen cannot be read: take the visible part.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, screenWidth());
    const int bottom = std::min(y + height, screenHeight());
    if (right <= left || bottom <= top)
        return true; // nothing of it is on the screen

    const ::Window root = RootWindow(display_, DefaultScreen(display_));
    XImage* image = nullptr;
    {
        X11ErrorTrap trap(display_);
        image = XGetImage(display_, root, left, top, static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (trap.failed() && image != nullptr) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (image == nullptr)
        return false;

    const bool sameLayout = isDirectLayout(
        image->bits_per_pixel, image->byte_order, image->red_mask, image->green_mask, image->blue_mask);
    for (int row = top; row < bottom; ++row) {
        std::uint8_t* target = pixels
            + (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(width) + (left - x))
                * bytesPerPixel;
        if (sameLayout) {
            std::memcpy(target, image->data + static_cast<std::size_t>(row - top) * image->bytes_per_line,
                static_cast<std::size_t>(right - left) * bytesPerPixel);
            continue;
        }
        for (int column = left; column < right; ++column) {
            const unsigned long pixel = XGetPixel(image, column - left, row - top);
            std::uint8_t* out = target + static_cast<std::size_t>(column - left) * bytesPerPixel;
            out[0] = channel(pixel, image->blue_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->red_mask);
            out[3] = 0;
        }
    }
    XDestroyImage(image);
    return true;
}

} // namespace platform
