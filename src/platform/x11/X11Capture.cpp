// X11WindowSystem: reading screen pixels from the root window.
#include "platform/x11/X11WindowSystem.h"

#include "platform/PixelWords.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PixelFormat.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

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
    if (display_ == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return false;
    if (composited()) {
        // The compositor shows the desktop through the window's alpha.
        std::memset(
            pixels, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel);
        return true;
    }
    // The rectangle on the root, magnified; a part off the X screen cannot be
    // read: take the visible part.
    const int screen = DefaultScreen(display_);
    const int scale = scale_;
    const int rootLeft = monitor_.x + x * scale;
    const int rootTop = monitor_.y + y * scale;
    const int left = std::max(rootLeft, 0);
    const int top = std::max(rootTop, 0);
    const int right = std::min(rootLeft + width * scale, DisplayWidth(display_, screen));
    const int bottom = std::min(rootTop + height * scale, DisplayHeight(display_, screen));
    if (right <= left || bottom <= top)
        return true; // nothing of it is on the screen

    XImage* image = nullptr;
    {
        X11ErrorTrap trap(display_);
        image = XGetImage(display_, RootWindow(display_, screen), left, top,
            static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (trap.failed() && image != nullptr) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (image == nullptr)
        return false;

    // Each caller pixel takes the top-left root pixel of its scale × scale block.
    const bool sameLayout = isDirectLayout(
        image->bits_per_pixel, image->byte_order, image->red_mask, image->green_mask, image->blue_mask);
    const int firstColumn = (left - rootLeft + scale - 1) / scale;
    const int endColumn = (right - rootLeft + scale - 1) / scale;
    const int firstRow = (top - rootTop + scale - 1) / scale;
    const int endRow = (bottom - rootTop + scale - 1) / scale;
    for (int row = firstRow; row < endRow; ++row) {
        const int imageRow = rootTop + row * scale - top;
        std::uint8_t* target
            = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * bytesPerPixel;
        if (sameLayout && scale == 1) {
            std::memcpy(target + static_cast<std::size_t>(firstColumn) * bytesPerPixel,
                image->data
                    + static_cast<std::size_t>(imageRow) * static_cast<std::size_t>(image->bytes_per_line),
                static_cast<std::size_t>(endColumn - firstColumn) * bytesPerPixel);
            continue;
        }
        for (int column = firstColumn; column < endColumn; ++column) {
            const unsigned long pixel = XGetPixel(image, rootLeft + column * scale - left, imageRow);
            std::uint8_t* out = target + static_cast<std::size_t>(column) * bytesPerPixel;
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
