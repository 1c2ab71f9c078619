// X11WindowSystem: the event loop, its timer and the watched windows.
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Presenter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <poll.h>

namespace platform {
namespace {
    constexpr unsigned leftButton = Button1;
    constexpr unsigned rightButton = Button3;
    // While the window cannot be seen, the timer wakes the loop once for
    // this many ticks (every 100 ms at the skin's 10 ms).
    constexpr int unseenTicksPerWake = 10;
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

int X11WindowSystem::clientX(int rootX) const
{
    return divideDown(rootX - origin_.x(), scale_);
}

int X11WindowSystem::clientY(int rootY) const
{
    return divideDown(rootY - origin_.y(), scale_);
}

bool X11WindowSystem::translate(const XEvent& xEvent, WindowEvent& event)
{
    if (display_ != nullptr && xEvent.xany.window == DefaultRootWindow(display_))
        return handleRootEvent(xEvent, event);
    if (xEvent.xany.window != window_ || window_ == 0) {
        const auto watcher = watchers_.find(xEvent.xany.window);
        if (watcher == watchers_.end() || !watcher->second(xEvent, event))
            return false;
        event.window = handle_;
        return true;
    }
    event = WindowEvent {};
    event.window = handle_;
    switch (xEvent.type) {
    case MotionNotify:
        if (managerMove_)
            return false; // the manager moves the window; its notices say where
        // Positions from the root: the window may have moved since the server
        // stamped the event, and the skin window works in current client terms.
        event.type = WindowEventType::pointerMoved;
        event.x = clientX(xEvent.xmotion.x_root);
        event.y = clientY(xEvent.xmotion.y_root);
        return reachesWindow(event.x, event.y);
    case ButtonPress:
    case ButtonRelease: {
        const bool press = xEvent.type == ButtonPress;
        event.x = clientX(xEvent.xbutton.x_root);
        event.y = clientY(xEvent.xbutton.y_root);
        if (xEvent.xbutton.button == leftButton) {
            event.type = press ? WindowEventType::leftButtonPressed : WindowEventType::leftButtonReleased;
            return press || reachesWindow(event.x, event.y);
        }
        if (xEvent.xbutton.button != rightButton)
            return false;
        if (!press)
            return rightButtonUp(xEvent.xbutton.x_root, xEvent.xbutton.y_root, event);
        event.type = WindowEventType::rightButtonPressed;
        if (!managerMove_)
            startManagerMove(xEvent.xbutton);
        return true;
    }
    case ClientMessage:
        if (xEvent.xclient.message_type == atom("WM_PROTOCOLS")
            && static_cast<::Atom>(xEvent.xclient.data.l[0]) == atom("WM_DELETE_WINDOW")) {
            event.type = WindowEventType::closeRequested;
            return true;
        }
        return false;
    case ConfigureNotify:
    case ReparentNotify:
        return followConfigure(xEvent, event);
    case DestroyNotify:
        window_ = 0;
        event.type = WindowEventType::destroyed;
        return true;
    case MapNotify:
    case UnmapNotify:
        unmappedByOthers_ = xEvent.type == UnmapNotify && mapped_;
        return false;
    case VisibilityNotify:
        // Uncovered parts get their Expose, which shows the whole frame again.
        fullyObscured_ = xEvent.xvisibility.state == VisibilityFullyObscured;
        return false;
    case Expose:
        // The next timer tick presents the whole frame again.
        if (presenter_ != nullptr)
            presenter_->invalidate();
        return false;
    default:
        return false;
    }
}

bool X11WindowSystem::followConfigure(const XEvent& xEvent, WindowEvent& event)
{
    if (xEvent.type == ReparentNotify) {
        parentIsRoot_ = xEvent.xreparent.parent == DefaultRootWindow(display_);
        return false;
    }
    ConfigureNotice notice;
    notice.x = xEvent.xconfigure.x;
    notice.y = xEvent.xconfigure.y;
    notice.serial = xEvent.xconfigure.serial;
    notice.synthetic = xEvent.xconfigure.send_event != 0;
    notice.parentIsRoot = parentIsRoot_;
    if (!origin_.configured(notice))
        return false;
    // Moved from outside (a window manager, another program): the caller
    // learns its new place, in its own pixels, for the next drag and grab.
    event = movedEvent();
    return true;
}

int X11WindowSystem::queuedEvents()
{
    // Input hides from Xlib's queue in two places: on the socket (poll says
    // so) and in xcb's buffer, which takes in whatever the server has sent
    // whenever xcb writes requests. Xlib's requests reach the socket only
    // here or in calls that read after writing (XFlush, round trips), and the
    // presenter's own go without xcb (see present), so Xlib needs to read
    // only when poll found the socket readable or requests went out since its
    // last read: sendAndRead then writes what is buffered and reads once.
    // Otherwise, after a poll that found nothing, Xlib's queue holds all
    // there is and nothing is read.
    if (connectionReadable_ || XNextRequest(display_) != requestAtLastRead_) {
        connectionReadable_ = false;
        return sendAndRead();
    }
    return XEventsQueued(display_, QueuedAlready);
}

int X11WindowSystem::sendAndRead()
{
    // XFlush writes and reads even when events are queued already (XPending
    // would then do neither).
    XFlush(display_);
    requestAtLastRead_ = XNextRequest(display_);
    return XEventsQueued(display_, QueuedAlready);
}

bool X11WindowSystem::nextEvent(WindowEvent& event)
{
    using Clock = std::chrono::steady_clock;
    while (display_ != nullptr) {
        if (!posted_.empty()) {
            event = posted_.front();
            posted_.pop_front();
            event.window = handle_;
            return true;
        }
        if (window_ == 0 && watchers_.empty())
            return false;
        while (queuedEvents() > 0) {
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
            const Clock::time_point handOut = timerDeadline_ + timerDelay_;
            if (now >= handOut) {
                // A move the manager carries out ends with the button's
                // release, which only the pointer's state shows: that goes
                // out before the tick.
                if (managerMove_ && managerMoveEnded())
                    continue;
                // The interval counts from when the deadline was seen to pass,
                // the delay left out: it is part of the tick, not of the period.
                // While nobody sees the window the ticks come in batches
                // (below); each batch hands out the ticks it slept through,
                // one after the other, unless it fell a whole batch behind.
                const auto late = std::chrono::duration_cast<std::chrono::microseconds>(now - timerDeadline_);
                if (!windowVisible() && now - timerDeadline_ < timerInterval_ * unseenTicksPerWake)
                    timerDeadline_ += timerInterval_;
                else
                    timerDeadline_ = now - timerDelay_ + timerInterval_;
                event = WindowEvent {};
                event.type = WindowEventType::timer;
                event.window = handle_;
                event.lateMicroseconds = static_cast<std::uint32_t>(
                    std::min<std::int64_t>(late.count(), std::numeric_limits<std::uint32_t>::max()));
                return true;
            }
            // Waking costs more than most ticks' work once nothing is drawn:
            // while the window cannot be seen, one wake-up serves a batch of
            // ticks. Input still wakes the loop at once, and the ticks due
            // by then follow it.
            const Clock::time_point wakeAt
                = windowVisible() ? handOut : handOut + timerInterval_ * (unseenTicksPerWake - 1);
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
            timeout = static_cast<int>(wait.count());
        }
        if (!waitForInput(timeout))
            return false;
    }
    return false;
}

void X11WindowSystem::addLoopSource(LoopSource& source)
{
    if (std::find(loopSources_.begin(), loopSources_.end(), &source) == loopSources_.end())
        loopSources_.push_back(&source);
}

void X11WindowSystem::removeLoopSource(LoopSource& source)
{
    std::erase(loopSources_, &source);
}

bool X11WindowSystem::waitForInput(int timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    // The connection first, then one entry per source (descriptor -1 is
    // skipped by poll). A completion event the presenter asked for would wake
    // the loop a moment after the frame, for nothing it must handle: while
    // one is awaited and the timer ends the wait anyway, the connection is
    // left out and read after the wait. Input that arrives meanwhile is
    // handled then, before the tick's event.
    const bool connectionLeftOut
        = timeoutMilliseconds >= 0 && presenter_ != nullptr && presenter_->awaitsCompletion();
    std::vector<pollfd> descriptors;
    descriptors.reserve(1 + loopSources_.size());
    descriptors.push_back({ connectionLeftOut ? -1 : ConnectionNumber(display_), POLLIN, 0 });
    std::optional<Clock::time_point> earliest;
    const std::vector<LoopSource*> sources = loopSources_;
    std::vector<LoopSource::Wait> waits;
    waits.reserve(sources.size());
    for (LoopSource* source : sources) {
        waits.push_back(source->wait());
        const LoopSource::Wait& wait = waits.back();
        descriptors.push_back({ wait.descriptor, wait.events, 0 });
        if (wait.deadline && (!earliest || *wait.deadline < *earliest))
            earliest = wait.deadline;
    }
    int timeout = timeoutMilliseconds;
    if (earliest) {
        const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(*earliest - Clock::now());
        const int wait = static_cast<int>(std::max<std::int64_t>(0, untilDeadline.count()));
        timeout = timeout < 0 ? wait : std::min(timeout, wait);
    }
    const int ready = poll(descriptors.data(), descriptors.size(), timeout);
    if (ready < 0) {
        connectionReadable_ = true;
        return errno == EINTR;
    }
    connectionReadable_ = connectionReadable_ || connectionLeftOut || descriptors[0].revents != 0;
    const Clock::time_point now = Clock::now();
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const bool due
            = descriptors[index + 1].revents != 0 || (waits[index].deadline && *waits[index].deadline <= now);
        // A source dispatched earlier in this round may have removed this one.
        if (!due || std::find(loopSources_.begin(), loopSources_.end(), sources[index]) == loopSources_.end())
            continue;
        // Requests the source makes are seen by queuedEvents, which sends them.
        sources[index]->dispatch();
    }
    return true;
}

} // namespace platform
