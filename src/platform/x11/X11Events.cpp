// X11WindowSystem: the event loop, its timer and the watched windows.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Presenter.h"

#include <poll.h>

namespace platform {
namespace {
    constexpr unsigned leftButton = Button1;
    constexpr unsigned rightButton = Button3;
} // namespace

void X11WindowSystem::watchWindow(::Window window, EventWatcher watcher)
{
    watchers_[window] = std::move(watcher);
}

void X11WindowSystem::unwatchWindow(::Window window)
{
    watchers_.erase(window);
}

void X11WindowSystem::postEvent(const WindowEvent& event)
{
    posted_.push_back(event);
}

bool X11WindowSystem::reachesWindow(int x, int y) const
{
    // X sends the window that got a press every later move and release (an
    // implicit grab), even outside it; those count as not reaching the window.
    if (shaped_)
        return regionContains(shape_, x, y);
    return x >= 0 && x < windowWidth_ && y >= 0 && y < windowHeight_;
}

bool X11WindowSystem::translate(const XEvent& xEvent, WindowEvent& event)
{
    if (xEvent.xany.window != window_ || window_ == 0) {
        const auto watcher = watchers_.find(xEvent.xany.window);
        if (watcher == watchers_.end() || !watcher->second(xEvent, event))
            return false;
        event.window = static_cast<WindowHandle>(window_);
        return true;
    }
    event = WindowEvent {};
    event.window = static_cast<WindowHandle>(window_);
    switch (xEvent.type) {
    case MotionNotify:
        // Positions from the root: the window may have moved since the server
        // stamped the event, and the skin window works in current client terms.
        event.type = WindowEventType::pointerMoved;
        event.x = xEvent.xmotion.x_root - windowX_;
        event.y = xEvent.xmotion.y_root - windowY_;
        return reachesWindow(event.x, event.y);
    case ButtonPress:
    case ButtonRelease: {
        const bool press = xEvent.type == ButtonPress;
        event.x = xEvent.xbutton.x_root - windowX_;
        event.y = xEvent.xbutton.y_root - windowY_;
        if (xEvent.xbutton.button == leftButton)
            event.type = press ? WindowEventType::leftButtonPressed : WindowEventType::leftButtonReleased;
        else if (xEvent.xbutton.button == rightButton)
            event.type = press ? WindowEventType::rightButtonPressed : WindowEventType::rightButtonReleased;
        else
            return false;
        return press || reachesWindow(event.x, event.y);
    }
    case ClientMessage:
        if (xEvent.xclient.message_type == atom("WM_PROTOCOLS")
            && static_cast<::Atom>(xEvent.xclient.data.l[0]) == atom("WM_DELETE_WINDOW")) {
            event.type = WindowEventType::closeRequested;
            return true;
        }
        return false;
    case ConfigureNotify:
        // A window manager's synthetic notice carries root coordinates.
        if (xEvent.xconfigure.send_event) {
            windowX_ = xEvent.xconfigure.x;
            windowY_ = xEvent.xconfigure.y;
        }
        return false;
    case DestroyNotify:
        window_ = 0;
        event.type = WindowEventType::destroyed;
        return true;
    case Expose:
        // The next timer tick presents the whole frame again.
        if (presenter_ != nullptr)
            presenter_->invalidate();
        return false;
    default:
        return false;
    }
}

bool X11WindowSystem::nextEvent(WindowEvent& event)
{
    using Clock = std::chrono::steady_clock;
    // After a poll that timed out the socket is known to be empty and
    // nothing was written since: only Xlib's own queue needs a look.
    bool socketMayHoldEvents = true;
    while (display_ != nullptr) {
        if (!posted_.empty()) {
            event = posted_.front();
            posted_.pop_front();
            event.window = static_cast<WindowHandle>(window_);
            return true;
        }
        if (window_ == 0 && watchers_.empty())
            return false;
        while ((socketMayHoldEvents ? XPending(display_) : XEventsQueued(display_, QueuedAlready)) > 0) {
            XEvent xEvent;
            XNextEvent(display_, &xEvent);
            if (translate(xEvent, event))
                return true;
        }
        if (window_ == 0)
            return false;
        // The timer fires only when nothing else is waiting.
        int timeout = -1;
        if (timerInterval_.count() > 0) {
            const Clock::time_point now = Clock::now();
            if (now >= timerDeadline_) {
                timerDeadline_ = now + timerInterval_;
                event = WindowEvent {};
                event.type = WindowEventType::timer;
                event.window = static_cast<WindowHandle>(window_);
                return true;
            }
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(timerDeadline_ - now);
            timeout = static_cast<int>(wait.count());
        }
        pollfd connection { ConnectionNumber(display_), POLLIN, 0 };
        const int ready = poll(&connection, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return false;
        socketMayHoldEvents = ready != 0;
    }
    return false;
}

} // namespace platform
