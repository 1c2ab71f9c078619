// X11TrayIcon: docking into the system tray, the stand-in window, drawing the
// icon and turning button releases into tray messages.
#include "platform/x11/X11Tray.h"

#include "platform/TrayIconPixels.h"
#include "platform/Windows1252.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PropertyFormat.h"
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {
    constexpr int dockedStartSize = 24;
    // The stand-in's side and its distance from the screen's edges, at scale
    // 1; magnified like the skin window.
    constexpr int standInSize = 32;
    constexpr int standInMargin = 4;
    // Trays size an icon from these hints; without them some give it 1 pixel.
    constexpr int minimumIconSize = 22;
    constexpr long systemTrayRequestDock = 0;
    constexpr long xembedVersion = 0;
    constexpr long xembedMapped = 1;
    constexpr int argbDepth = 32;
    // A tray that gives more than this is not asked for a square place.
    constexpr int largestAskedSide = 256;
} // namespace

X11TrayIcon::X11TrayIcon(X11WindowSystem& system)
    : system_(system)
{
}

X11TrayIcon::~X11TrayIcon()
{
    remove();
    if (display_ != nullptr && watchingRoot_)
        system_.unwatchWindow(DefaultRootWindow(display_));
    if (display_ != nullptr && colormap_ != 0)
        XFreeColormap(display_, colormap_);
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

Visual* X11TrayIcon::trayVisual(::Window owner) const
{
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    VisualID id = 0;
    X11ErrorTrap trap(display_);
    if (XGetWindowProperty(display_, owner, atom("_NET_SYSTEM_TRAY_VISUAL"), 0, 1, False, XA_VISUALID, &type,
            &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        if (count == 1 && format == formatBits32)
            id = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    trap.failed();
    if (id == 0)
        return nullptr;
    XVisualInfo wanted {};
    wanted.visualid = id;
    int found = 0;
    XVisualInfo* infos = XGetVisualInfo(display_, VisualIDMask, &wanted, &found);
    Visual* visual = nullptr;
    if (infos != nullptr && found > 0 && infos[0].depth == argbDepth)
        visual = infos[0].visual;
    if (infos != nullptr)
        XFree(infos);
    return visual;
}

void X11TrayIcon::watchTrayHosts()
{
    if (watchingRoot_)
        return;
    watchingRoot_ = true;
    // A tray host announces itself with a MANAGER message to the root's
    // structure listeners.
    const ::Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    long mask = StructureNotifyMask;
    if (XGetWindowAttributes(display_, root, &attributes) != 0)
        mask |= attributes.your_event_mask;
    XSelectInput(display_, root, mask);
    system_.watchWindow(root, [this](const XEvent& event, WindowEvent&) { return handleRootEvent(event); });
}

bool X11TrayIcon::handleRootEvent(const XEvent& event)
{
    char selection[64];
    std::snprintf(selection, sizeof selection, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display_));
    const bool trayStarted = event.type == ClientMessage && event.xclient.message_type == atom("MANAGER")
        && static_cast<::Atom>(event.xclient.data.l[1]) == atom(selection);
    if (trayStarted && window_ != 0 && !docked_) {
        // Out of the stand-in and into the new tray.
        const IconImage icon = icon_;
        const std::string tip = tip_;
        add(icon, tip);
    }
    return false;
}

bool X11TrayIcon::add(const IconImage& icon, std::string_view tip)
{
    const auto pixelCount = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < pixelCount)
        return false;
    display_ = system_.display();
    if (display_ == nullptr)
        return false;
    watchTrayHosts();
    remove();
    forgetStaleWindows();
    icon_ = icon;

    const ::Window owner = findTrayOwner();
    const bool standIn = owner == 0;
    window_ = createIconWindow(
        standIn, standIn ? standInSide() : dockedStartSize, standIn ? nullptr : trayVisual(owner));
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
        if (docked_)
            askForSquare(event.xconfigure.width, event.xconfigure.height);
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
    window_ = createIconWindow(true, standInSide(), nullptr);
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
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display_, window_, CWOverrideRedirect, &attributes);
    const int side = standInSide();
    XMoveResizeWindow(
        display_, window_, standInX(), standInY(), static_cast<unsigned>(side), static_cast<unsigned>(side));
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

int X11TrayIcon::standInSide() const
{
    return standInSize * system_.scale();
}

int X11TrayIcon::standInX() const
{
    const MonitorArea& monitor = system_.monitor();
    return monitor.x + monitor.width - standInSide() - standInMargin * system_.scale();
}

int X11TrayIcon::standInY() const
{
    const MonitorArea& monitor = system_.monitor();
    return monitor.y + monitor.height - standInSide() - standInMargin * system_.scale();
}

::Window X11TrayIcon::createIconWindow(bool standIn, int size, Visual* argbVisual)
{
    const int screen = DefaultScreen(display_);
    int x = 0;
    int y = 0;
    if (standIn) {
        x = standInX();
        y = standInY();
    }
    XSetWindowAttributes attributes {};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    // The stand-in needs no frame, and no window manager should move it.
    attributes.override_redirect = standIn ? True : False;
    Visual* visual = CopyFromParent;
    int depth = CopyFromParent;
    const ::Window root = RootWindow(display_, screen);
    if (argbVisual != nullptr) {
        // The tray composites its icons: transparent pixels stay transparent.
        if (colormap_ != 0)
            XFreeColormap(display_, colormap_);
        colormap_ = XCreateColormap(display_, root, argbVisual, AllocNone);
        visual = argbVisual;
        depth = argbDepth;
        attributes.colormap = colormap_;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0;
        mask |= CWColormap | CWBorderPixel | CWBackPixel;
    } else {
        // Transparent pixels show what the tray (or the root) shows behind.
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    const ::Window window = XCreateWindow(display_, root, x, y, static_cast<unsigned>(size),
        static_cast<unsigned>(size), 0, depth, InputOutput, visual, mask, &attributes);
    if (window == 0)
        return 0;
    argb_ = argbVisual != nullptr;
    askedSide_ = 0;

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

void X11TrayIcon::askForSquare(int width, int height)
{
    // A panel gives the icon its own thickness on one side and what the size
    // hints ask on the other: ask for the thickness on both, once per size.
    // A slot smaller than the hints on either side is the tray's own choice
    // (a 22 × 16 slot, say): the icon fits it (draw centres the largest
    // square) and never asks for more than it was given.
    const int side = width > height ? width : height;
    const int narrow = width < height ? width : height;
    if (width == height || side == askedSide_ || side > largestAskedSide
        || narrow < std::max(askedSide_, minimumIconSize))
        return;
    askedSide_ = side;
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr)
        return;
    hints->flags = PMinSize | PBaseSize;
    hints->min_width = hints->min_height = side;
    hints->base_width = hints->base_height = side;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
    XResizeWindow(display_, window_, static_cast<unsigned>(side), static_cast<unsigned>(side));
    XFlush(display_);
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
    const Visual& visual = *attributes.visual;
    XImage* image = nullptr;
    if (argb_) {
        image = XCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
            nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), formatBits32, 0);
        if (image != nullptr) {
            image->data = static_cast<char*>(std::calloc(
                static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height), 1));
        }
    } else {
        // What the tray shows behind the icon, read back after clearing to it.
        XClearWindow(display_, window_);
        X11ErrorTrap trap(display_);
        image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (trap.failed() && image != nullptr) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (image == nullptr || image->data == nullptr) {
        if (image != nullptr)
            XDestroyImage(image);
        return; // not readable now (not viewable): the next Expose draws
    }
    // The icon as the largest centred square, nearest pixel.
    const int side = width < height ? width : height;
    const int left = (width - side) / 2;
    const int top = (height - side) / 2;
    const ChannelMasks masks { visual.red_mask, visual.green_mask, visual.blue_mask };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint32_t pixel = iconPixelInSquare(icon_, side, x, y);
            XPutPixel(image, left + x, top + y,
                argb_ ? premultipliedPixel(pixel)
                      : pixelOver(pixel, XGetPixel(image, left + x, top + y), masks));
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
