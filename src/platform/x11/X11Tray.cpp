// X11TrayIcon: docking into the system tray, the stand-in window, drawing the
// icon and turning button releases into tray messages.
#include "platform/x11/X11Tray.h"

#include "platform/Windows1252.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {
    constexpr int dockedStartSize = 24;
    constexpr int standInSize = 32;
    constexpr int standInMargin = 4;
    // Trays size an icon from these hints; without them some give it 1 pixel.
    constexpr int minimumIconSize = 22;
    constexpr long systemTrayRequestDock = 0;
    constexpr long xembedVersion = 0;
    constexpr long xembedMapped = 1;
    constexpr int formatBits8 = 8;
    constexpr int formatBits32 = 32;
    // What the icon's transparent pixels show.
    constexpr std::uint32_t backgroundColour = 0x202830;
    constexpr unsigned opaqueAlpha = 255;

    // The position of the lowest set bit of a visual's colour mask, and its width.
    void maskShape(unsigned long mask, int& shift, int& bits)
    {
        shift = 0;
        bits = 0;
        if (mask == 0)
            return;
        while ((mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1) != 0) {
            mask >>= 1;
            ++bits;
        }
    }

    unsigned long packChannel(unsigned value, unsigned long mask)
    {
        int shift = 0;
        int bits = 0;
        maskShape(mask, shift, bits);
        if (bits == 0)
            return 0;
        const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                               : static_cast<unsigned long>(value) >> (8 - bits);
        return (scaled << shift) & mask;
    }

    // 0xAARRGGBB over the background, as one 0xRRGGBB colour.
    std::uint32_t blendOverBackground(std::uint32_t pixel)
    {
        const unsigned alpha = pixel >> 24;
        std::uint32_t result = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const unsigned front = (pixel >> shift) & 0xFFu;
            const unsigned back = (backgroundColour >> shift) & 0xFFu;
            const unsigned mixed = (front * alpha + back * (opaqueAlpha - alpha)) / opaqueAlpha;
            result |= static_cast<std::uint32_t>(mixed) << shift;
        }
        return result;
    }
} // namespace

X11TrayIcon::X11TrayIcon(X11WindowSystem& system)
    : system_(system)
{
}

X11TrayIcon::~X11TrayIcon()
{
    remove();
}

::Atom X11TrayIcon::atom(const char* name) const
{
    return XInternAtom(display_, name, False);
}

::Window X11TrayIcon::findTrayOwner() const
{
    char selection[64];
    std::snprintf(selection, sizeof selection, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display_));
    return XGetSelectionOwner(display_, atom(selection));
}

bool X11TrayIcon::trayHostPresent()
{
    if (display_ == nullptr)
        display_ = system_.display();
    return display_ != nullptr && findTrayOwner() != 0;
}

bool X11TrayIcon::add(const IconImage& icon, std::string_view tip)
{
    const auto pixelCount = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < pixelCount)
        return false;
    display_ = system_.display();
    if (display_ == nullptr)
        return false;
    remove();
    forgetStaleWindows();
    icon_ = icon;

    const ::Window owner = findTrayOwner();
    const bool standIn = owner == 0;
    window_ = createIconWindow(standIn, standIn ? standInSize : dockedStartSize);
    if (window_ == 0)
        return false;
    tip_.assign(tip);
    nameIconWindow(tip_);
    system_.watchWindow(
        window_, [this](const XEvent& event, WindowEvent& out) { return handleEvent(event, out); });
    if (standIn) {
        XMapRaised(display_, window_);
        docked_ = false;
    } else {
        requestDock(owner);
    }
    XFlush(display_);
    return true;
}

bool X11TrayIcon::handleEvent(const XEvent& event, WindowEvent& out)
{
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            draw();
        return false;
    case ConfigureNotify:
        draw();
        return false;
    case DestroyNotify:
        // Not our doing (remove unwatches first): the tray host went and took
        // the icon window with it.
        if (event.xdestroywindow.window == window_) {
            staleWindows_.push_back(window_);
            window_ = 0;
            showStandIn();
        }
        return false;
    case ReparentNotify:
        // A tray that kept the icon in its save-set hands it back to the root
        // when it ends: the icon stays, as the stand-in.
        if (docked_ && event.xreparent.window == window_
            && event.xreparent.parent == RootWindow(display_, DefaultScreen(display_)))
            placeAsStandIn();
        return false;
    case ButtonRelease:
        if (event.xbutton.button != Button1 && event.xbutton.button != Button3)
            return false;
        out = WindowEvent {};
        out.type = WindowEventType::trayMessage;
        out.trayParameter = event.xbutton.button == Button1 ? trayLeftButtonUp : trayRightButtonUp;
        return true;
    default:
        return false;
    }
}

void X11TrayIcon::showStandIn()
{
    // NOTE: runs inside the destroyed window's watcher, which must stay
    // registered until it returns: only a new entry is added here.
    window_ = createIconWindow(true, standInSize);
    docked_ = false;
    if (window_ == 0)
        return;
    nameIconWindow(tip_);
    system_.watchWindow(
        window_, [this](const XEvent& event, WindowEvent& out) { return handleEvent(event, out); });
    XMapRaised(display_, window_);
    XFlush(display_);
}

void X11TrayIcon::placeAsStandIn()
{
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    XMoveResizeWindow(display_, window_, DisplayWidth(display_, screen) - standInSize - standInMargin,
        DisplayHeight(display_, screen) - standInSize - standInMargin, standInSize, standInSize);
    XMapRaised(display_, window_);
    XFlush(display_);
    docked_ = false;
}

void X11TrayIcon::forgetStaleWindows()
{
    for (::Window stale : staleWindows_)
        system_.unwatchWindow(stale);
    staleWindows_.clear();
}

::Window X11TrayIcon::createIconWindow(bool standIn, int size)
{
    const int screen = DefaultScreen(display_);
    int x = 0;
    int y = 0;
    if (standIn) {
        x = DisplayWidth(display_, screen) - size - standInMargin;
        y = DisplayHeight(display_, screen) - size - standInMargin;
    }
    XSetWindowAttributes attributes {};
    attributes.background_pixel = backgroundColour;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    // The stand-in needs no frame, and no window manager should move it.
    attributes.override_redirect = standIn ? True : False;
    const ::Window window = XCreateWindow(display_, RootWindow(display_, screen), x, y,
        static_cast<unsigned>(size), static_cast<unsigned>(size), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    if (window == 0)
        return 0;

    XSizeHints* hints = XAllocSizeHints();
    if (hints != nullptr) {
        hints->flags = PMinSize | PBaseSize;
        hints->min_width = hints->min_height = minimumIconSize;
        hints->base_width = hints->base_height = minimumIconSize;
        XSetWMNormalHints(display_, window, hints);
        XFree(hints);
    }
    // XEmbed: protocol version 0, mapped once docked.
    const long xembedInfo[2] = { xembedVersion, xembedMapped };
    XChangeProperty(display_, window, atom("_XEMBED_INFO"), atom("_XEMBED_INFO"), formatBits32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(xembedInfo), 2);
    return window;
}

void X11TrayIcon::nameIconWindow(std::string_view tip)
{
    const std::string name = windows1252ToUtf8(tip);
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const int length = static_cast<int>(name.size());
    const ::Atom utf8 = atom("UTF8_STRING");
    XChangeProperty(display_, window_, XA_WM_NAME, utf8, formatBits8, PropModeReplace, bytes, length);
    XChangeProperty(
        display_, window_, atom("_NET_WM_NAME"), utf8, formatBits8, PropModeReplace, bytes, length);
    XClassHint classHint;
    std::string className = "musicdisk-tray";
    classHint.res_name = className.data();
    classHint.res_class = className.data();
    XSetClassHint(display_, window_, &classHint);
}

void X11TrayIcon::requestDock(::Window owner)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = owner;
    message.xclient.message_type = atom("_NET_SYSTEM_TRAY_OPCODE");
    message.xclient.format = formatBits32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = systemTrayRequestDock;
    message.xclient.data.l[2] = static_cast<long>(window_);
    // The tray may have gone since it was looked up: that error is harmless.
    X11ErrorTrap trap(display_);
    XSendEvent(display_, owner, False, NoEventMask, &message);
    docked_ = !trap.failed();
    if (!docked_)
        XMapRaised(display_, window_); // no tray after all: stand alone where it is
}

bool X11TrayIcon::remove()
{
    if (display_ != nullptr)
        forgetStaleWindows();
    if (window_ == 0 || display_ == nullptr)
        return false;
    system_.unwatchWindow(window_);
    X11ErrorTrap trap(display_);
    XDestroyWindow(display_, window_);
    trap.failed();
    window_ = 0;
    docked_ = false;
    return true;
}

void X11TrayIcon::draw()
{
    if (window_ == 0)
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0 || attributes.width <= 0
        || attributes.height <= 0 || attributes.visual == nullptr)
        return;
    const int width = attributes.width;
    const int height = attributes.height;
    XImage* image = XCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth),
        ZPixmap, 0, nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), formatBits32, 0);
    if (image == nullptr)
        return;
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return;
    }
    // The icon scaled to the window, nearest pixel, over the background.
    for (int y = 0; y < height; ++y) {
        const int sourceY = y * icon_.height / height;
        for (int x = 0; x < width; ++x) {
            const int sourceX = x * icon_.width / width;
            const std::uint32_t colour = blendOverBackground(
                icon_.pixels[static_cast<std::size_t>(sourceY * icon_.width + sourceX)]);
            const unsigned long pixel = packChannel((colour >> 16) & 0xFFu, attributes.visual->red_mask)
                | packChannel((colour >> 8) & 0xFFu, attributes.visual->green_mask)
                | packChannel(colour & 0xFFu, attributes.visual->blue_mask);
            XPutPixel(image, x, y, pixel);
        }
    }
    const GC context = XCreateGC(display_, window_, 0, nullptr);
    XPutImage(display_, window_, context, image, 0, 0, 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height));
    XFreeGC(display_, context);
    XDestroyImage(image);
    XFlush(display_);
}

} // namespace platform
