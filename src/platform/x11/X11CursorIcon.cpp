// X11WindowSystem: pointer shapes from monochrome bitmaps and the window icon.
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>

#include <array>
#include <vector>

namespace platform {
namespace {
    constexpr int formatBits32 = 32;

    // A cursor bitmap magnified `scale` times (nearest neighbour) in X bitmap
    // order, which keeps the left-most pixel in the lowest bit of each byte.
    std::vector<char> toXBitmap(const std::array<std::uint8_t, cursorBytes>& bits, int scale)
    {
        const int size = cursorSize * scale;
        const int rowBytes = (size + 7) / 8;
        std::vector<char> out(static_cast<std::size_t>(rowBytes * size), 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int sourceX = x / scale;
                const int sourceY = y / scale;
                const auto sourceByte = static_cast<std::size_t>(sourceY * cursorSize / 8 + sourceX / 8);
                if ((bits[sourceByte] & (0x80u >> (sourceX % 8))) == 0)
                    continue;
                auto& target = out[static_cast<std::size_t>(y * rowBytes + x / 8)];
                target = static_cast<char>(static_cast<unsigned char>(target) | (1u << (x % 8)));
            }
        }
        return out;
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
        // Magnified with the window, hot spot included.
        const CursorImage& image = cursorImages_[index];
        const int scale = scale_;
        const auto size = static_cast<unsigned>(cursorSize * scale);
        const std::vector<char> colour = toXBitmap(image.colour, scale);
        const std::vector<char> mask = toXBitmap(image.mask, scale);
        Pixmap source = XCreateBitmapFromData(display_, window_, colour.data(), size, size);
        Pixmap maskBitmap = XCreateBitmapFromData(display_, window_, mask.data(), size, size);
        XColor black {};
        XColor white {};
        white.red = white.green = white.blue = 0xFFFF;
        // Bits set in the colour bitmap take the foreground colour: black.
        cursors_[index] = XCreatePixmapCursor(display_, source, maskBitmap, &black, &white,
            static_cast<unsigned>(image.hotSpotX * scale), static_cast<unsigned>(image.hotSpotY * scale));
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
