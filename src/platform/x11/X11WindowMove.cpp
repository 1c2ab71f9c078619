// X11WindowSystem: the window's moves. A right-button drag is handed to the
// window manager when it offers to move windows for their clients
// (_NET_WM_MOVERESIZE); without one the program moves the window itself.
// Either way, when the drag ends the window's place is read back from the
// server: some managers move a window without a notice, others (tiling ones,
// Wayland compositors' Xwayland) refuse a client's own moves without one.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11PropertyFormat.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {
    // _NET_WM_MOVERESIZE's direction for a move by the pointer, and its
    // source indication for a normal application.
    constexpr long moveResizeMove = 8;
    constexpr long sourceApplication = 1;

    // A window's 32-bit list property of `type`, at most `limit` items;
    // empty when it is not set (or the window is gone).
    std::vector<unsigned long> listProperty(
        Display* display, ::Window window, ::Atom property, ::Atom type, long limit)
    {
        WindowProperty read = readProperty(display, window, property, type, limit);
        if (read.type != type)
            return {};
        return std::move(read.items);
    }
} // namespace

::Window X11WindowSystem::supportingManager() const
{
    // The manager names a child window of its own on the root, which names
    // itself again: a property left behind by a manager that ended names a
    // window that is gone (or no longer says so).
    const ::Window root = DefaultRootWindow(display_);
    const ::Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> named = listProperty(display_, root, check, XA_WINDOW, 1);
    if (named.empty() || named[0] == 0)
        return 0;
    const auto manager = static_cast<::Window>(named[0]);
    const std::vector<unsigned long> itself = listProperty(display_, manager, check, XA_WINDOW, 1);
    return !itself.empty() && itself[0] == manager ? manager : 0;
}

bool X11WindowSystem::managerMovesWindows() const
{
    if (overrideRedirect_ || supportingManager() == 0)
        return false;
    constexpr long supportedLimit = 1024;
    const std::vector<unsigned long> supported = listProperty(
        display_, DefaultRootWindow(display_), atom("_NET_SUPPORTED"), XA_ATOM, supportedLimit);
    return std::find(supported.begin(), supported.end(), atom("_NET_WM_MOVERESIZE")) != supported.end();
}

void X11WindowSystem::startManagerMove(const XButtonEvent& press)
{
    if (!managerMovesWindows())
        return;
    // The manager grabs the pointer for the move, which it cannot while the
    // press's own grab holds it for this window.
    XUngrabPointer(display_, press.time);
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = atom("_NET_WM_MOVERESIZE");
    message.xclient.format = formatBits32;
    message.xclient.data.l[0] = press.x_root;
    message.xclient.data.l[1] = press.y_root;
    message.xclient.data.l[2] = moveResizeMove;
    message.xclient.data.l[3] = static_cast<long>(press.button);
    message.xclient.data.l[4] = sourceApplication;
    XSendEvent(display_, DefaultRootWindow(display_), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display_);
    managerMove_ = true;
}

bool X11WindowSystem::managerMoveEnded()
{
    // While the manager holds the pointer, the button's release goes to it,
    // not to the window: the pointer's state says when the move is over.
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX,
            &windowY, &buttons)
        && (buttons & Button3Mask) != 0)
        return false;
    WindowEvent first;
    if (rightButtonUp(rootX, rootY, first))
        posted_.push_front(first);
    return true;
}

bool X11WindowSystem::rightButtonUp(int rootX, int rootY, WindowEvent& event)
{
    const bool managerMoved = std::exchange(managerMove_, false);
    WindowEvent moved;
    const bool elsewhere = settleOrigin(moved);
    WindowEvent release;
    release.type = WindowEventType::rightButtonReleased;
    release.window = handle_;
    release.x = clientX(rootX);
    release.y = clientY(rootY);
    // A release off the window's shape normally goes to what lies beneath.
    // But when the manager carried the drag, or the window did not go where
    // it was asked, the pointer left the window through no doing of the
    // user's: the button is up, so the drag ends here.
    if (!managerMoved && !elsewhere && !reachesWindow(release.x, release.y))
        return false;
    if (!elsewhere) {
        event = release;
        return true;
    }
    // The caller learns the window's place first, so that its drag ends
    // there.
    event = moved;
    posted_.push_front(release);
    return true;
}

bool X11WindowSystem::settleOrigin(WindowEvent& moved)
{
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    const unsigned long serial = NextRequest(display_);
    X11ErrorTrap trap(display_);
    const bool known
        = XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &rootX, &rootY, &child)
        != 0;
    if (trap.failed() || !known || !origin_.reported(rootX, rootY, serial))
        return false;
    moved = movedEvent();
    return true;
}

WindowEvent X11WindowSystem::movedEvent() const
{
    WindowEvent event;
    event.type = WindowEventType::moved;
    event.window = handle_;
    event.x = divideDown(origin_.x() - monitor_.x, scale_);
    event.y = divideDown(origin_.y() - monitor_.y, scale_);
    return event;
}

} // namespace platform
