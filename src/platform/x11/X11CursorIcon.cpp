// X11WindowSystem: pointer shapes from monochrome bitmaps and the window icon.
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>

#include <array>

namespace platform {
namespace {
    constexpr int formatBits32 = 32;

    // X bitmaps keep the left-most pixel in the lowest bit of each byte.
    std::array<std::uint8_t, cursorBytes> toXBitmapOrder(const std::array<std::uint8_t, cursorBytes>& bits)
    {
        std::array<std::uint8_t, cursorBytes> reversed {};
        for (std::size_t index = 0; index < bits.size(); ++index) {
            std::uint8_t byte = bits[index];
            std::uint8_t out = 0;
            for (int bit = 0; bit < 8; ++bit) {
                out = static_cast<std::uint8_t>((out << 1) | (byte & 1));
                byte >>= 1;
            }
            reversed[index] = out;
        }
        return reversed;
    }
} // namespace

CursorHandle X11WindowSystem::createCursor(const CursorImage& image)
{
    cursorImages_.push_back(image);
    cursors_.push_back(0);
    return static_cast<CursorHandle>(cursorImages_.size());
}

void X11WindowSystem::setCursor(CursorHandle cursor)
{
    if (cursor < 1 || cursor > static_cast<CursorHandle>(cursorImages_.size()))
        return;
    chosenCursor_ = cursor;
    applyCursor();
}

void X11WindowSystem::applyCursor()
{
    if (display_ == nullptr || window_ == 0 || chosenCursor_ == 0)
        return;
    const auto index = static_cast<std::size_t>(chosenCursor_ - 1);
    if (cursors_[index] == 0) {
        const CursorImage& image = cursorImages_[index];
        const auto colour = toXBitmapOrder(image.colour);
        const auto mask = toXBitmapOrder(image.mask);
        Pixmap source = XCreateBitmapFromData(
            display_, window_, reinterpret_cast<const char*>(colour.data()), cursorSize, cursorSize);
        Pixmap maskBitmap = XCreateBitmapFromData(
            display_, window_, reinterpret_cast<const char*>(mask.data()), cursorSize, cursorSize);
        XColor black {};
        XColor white {};
        white.red = white.green = white.blue = 0xFFFF;
        // Bits set in the colour bitmap take the foreground colour: black.
        cursors_[index] = XCreatePixmapCursor(display_, source, maskBitmap, &black, &white,
            static_cast<unsigned>(image.hotSpotX), static_cast<unsigned>(image.hotSpotY));
        XFreePixmap(display_, source);
        XFreePixmap(display_, maskBitmap);
    }
    XDefineCursor(display_, window_, cursors_[index]);
    XFlush(display_);
}

void X11WindowSystem::setIcon(const IconImage& icon)
{
    const auto pixelCount = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < pixelCount)
        return;
    icon_ = icon;
    applyIcon();
}

void X11WindowSystem::applyIcon()
{
    if (display_ == nullptr || window_ == 0 || icon_.pixels.empty())
        return;
    // _NET_WM_ICON: width, height, then 0xAARRGGBB pixels, each a C long.
    std::vector<long> data;
    data.reserve(icon_.pixels.size() + 2);
    data.push_back(icon_.width);
    data.push_back(icon_.height);
    for (std::uint32_t pixel : icon_.pixels)
        data.push_back(static_cast<long>(pixel));
    XChangeProperty(display_, window_, atom("_NET_WM_ICON"), XA_CARDINAL, formatBits32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display_);
}

} // namespace platform
