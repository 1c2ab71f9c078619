// X11WindowSystem: pointer shapes from monochrome bitmaps and the window icon.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11PropertyFormat.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <vector>

namespace platform {
namespace {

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
    makeCursor(index);
    XDefineCursor(display_, window_, cursors_[index]);
    XFlush(display_);
}

void X11WindowSystem::makeCursor(std::size_t index)
{
    if (display_ == nullptr || index >= cursors_.size() || cursors_[index] != 0)
        return;
    // Magnified with the window, hot spot included.
    const CursorImage& image = cursorImages_[index];
    const int scale = scale_;
    const auto size = static_cast<unsigned>(cursorSize * scale);
    const std::vector<char> colour = toXBitmap(image.colour, scale);
    const std::vector<char> mask = toXBitmap(image.mask, scale);
    const ::Window root = DefaultRootWindow(display_);
    Pixmap source = XCreateBitmapFromData(display_, root, colour.data(), size, size);
    Pixmap maskBitmap = XCreateBitmapFromData(display_, root, mask.data(), size, size);
    XColor black {};
    XColor white {};
    white.red = white.green = white.blue = 0xFFFF;
    // Bits set in the colour bitmap take the foreground colour: black.
    cursors_[index] = XCreatePixmapCursor(display_, source, maskBitmap, &black, &white,
        static_cast<unsigned>(image.hotSpotX * scale), static_cast<unsigned>(image.hotSpotY * scale));
    XFreePixmap(display_, source);
    XFreePixmap(display_, maskBitmap);
}

void X11WindowSystem::setIcon(const IconImage& icon)
{
    const auto pixelCount = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < pixelCount)
        return;
    icon_ = icon;
    if (iconPixmap_ != 0)
        XFreePixmap(display_, iconPixmap_);
    if (iconMask_ != 0)
        XFreePixmap(display_, iconMask_);
    iconPixmap_ = 0;
    iconMask_ = 0;
    applyIcon();
}

// The colour pixmap in the root window's visual (TrueColor only: any other
// visual gets no pixmap, and window managers fall back to _NET_WM_ICON or
// their own icon) and the mask of the pixels at least half opaque.
void X11WindowSystem::makeIconPixmaps()
{
    if (iconPixmap_ != 0 || icon_.pixels.empty())
        return;
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    if (visual->c_class != TrueColor)
        return;
    const auto width = static_cast<unsigned>(icon_.width);
    const auto height = static_cast<unsigned>(icon_.height);
    const auto depth = static_cast<unsigned>(DefaultDepth(display_, screen));
    XImage* image = XCreateImage(display_, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (image == nullptr)
        return;
    std::vector<char> imageBytes(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = imageBytes.data();
    // Each 8-bit channel placed under its mask of the visual.
    const auto channel = [](std::uint32_t value, unsigned long mask) {
        if (mask == 0)
            return 0ul;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long top = mask >> shift;
        return ((static_cast<unsigned long>(value) * top + 127) / 255) << shift;
    };
    const std::size_t maskStride = (width + 7) / 8;
    std::vector<std::uint8_t> maskBits(maskStride * height, 0);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const std::uint32_t pixel = icon_.pixels[static_cast<std::size_t>(y) * width + x];
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                channel((pixel >> 16) & 0xFF, visual->red_mask)
                    | channel((pixel >> 8) & 0xFF, visual->green_mask)
                    | channel(pixel & 0xFF, visual->blue_mask));
            if ((pixel >> 24) >= 0x80) // X bitmaps: left-most pixel in the lowest bit
                maskBits[y * maskStride + x / 8] |= static_cast<std::uint8_t>(1u << (x % 8));
        }
    }
    const ::Window root = RootWindow(display_, screen);
    iconPixmap_ = XCreatePixmap(display_, root, width, height, depth);
    GC gc = XCreateGC(display_, iconPixmap_, 0, nullptr);
    XPutImage(display_, iconPixmap_, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display_, gc);
    image->data = nullptr; // the vector owns the bytes
    XDestroyImage(image);
    iconMask_ = XCreateBitmapFromData(
        display_, root, reinterpret_cast<const char*>(maskBits.data()), width, height);
}

void X11WindowSystem::applyIcon()
{
    if (display_ == nullptr || window_ == 0)
        return;
    // WM_HINTS: the window takes keyboard input, starts normal, and has the icon.
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    makeIconPixmaps();
    if (iconPixmap_ != 0) {
        hints.flags |= IconPixmapHint | IconMaskHint;
        hints.icon_pixmap = iconPixmap_;
        hints.icon_mask = iconMask_;
    }
    XSetWMHints(display_, window_, &hints);
    if (icon_.pixels.empty()) {
        XFlush(display_);
        return;
    }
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
