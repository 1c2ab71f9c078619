// WindowSystem: the narrow seam between the portable skin window and the
// windowing system (X11 in src/platform/x11; a fake in the tests).
#pragma once

#include "platform/LoopSource.h"
#include "platform/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct WindowDescription {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string title; // shown by the window manager and task lists
    std::string className; // the window's class (WM_CLASS on X11)
    // How opaque each pixel is (0 transparent to 255 opaque), width × height
    // bytes, rows from the top; empty: all opaque. A system that composites
    // the window shows the desktop through it by these values.
    std::vector<std::uint8_t> opacity;
};

// One connection to the windowing system and the one top-level window made
// through it. The implementation owns the connection, the window, its pointers
// and its timer; callers own every buffer they pass in.
//
// Threads: everything runs on the window thread (the one that calls run on the
// skin window); nothing here is locked.
//
// Events: nextEvent is the whole event loop. It returns the window's input and
// close events and, when nothing else is pending, a timer event whenever the
// interval given to startTimer has passed; the timer is the loop's own wait
// timeout, not a thread. Pointer moves and button releases are delivered only
// when their position lies inside the window's current shape (X gives the
// window that got a press every later move and release, even outside it; the
// skin window's drag and click rules expect those to go to what lies beneath).
// Other components that share the connection (the tray icon) feed their own
// windows' events into the same loop; see X11WindowSystem::watchWindow.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Opens the connection if it is not open yet. On failure the
    // implementation prints one line to stderr (once: a failed connection is
    // not tried again) and returns false.
    virtual bool connect() = 0;
    // Called after connect and before the screen size is read, with the size
    // of the window to come. A system that magnifies windows on dense screens
    // chooses its magnification here; the caller keeps working in its own
    // pixels either way (screen size, positions, regions, frames). Also the
    // place for set-up that shows nothing, done ahead of the window's
    // creation, which comes after the grab's wait.
    virtual void prepareWindow(int width, int height)
    {
        (void)width;
        (void)height;
    }
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // Copies the screen rectangle at (x, y) into pixels (width × height, 4
    // bytes blue, green, red, unused; rows from the top). Parts off the screen
    // are left as they were. False when the screen could not be read. A system
    // that composites the window (see WindowDescription::opacity) reads
    // transparent black here: blended over it, the window's colours come out
    // premultiplied by their opacity.
    virtual bool captureScreen(int x, int y, int width, int height, std::uint8_t* pixels) = 0;

    // Creates the frameless top-level window, not yet shown. Returns noWindow
    // on failure. The creator dispatches the created event itself.
    virtual WindowHandle createWindow(const WindowDescription& description) = 0;
    virtual void destroyWindow() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void move(int x, int y) = 0;
    // The system keeps its own copy of the region.
    virtual void setShape(const Region& region) = 0;
    // Shows width × height pixels (blue, green, red, unused) in the window.
    // `changed` lists the rectangles that differ from the pixels presented
    // before (empty: nothing changed); the implementation may copy more, and
    // copies everything when the window lost its contents or the size changed.
    virtual void present(const std::uint8_t* pixels, int width, int height, const Region& changed) = 0;
    virtual void setIcon(const IconImage& icon) = 0;
    // Whether any of the window can be seen: false while it is hidden,
    // minimised or covered by other windows everywhere. Nobody sees what is
    // presented then, so callers may leave presenting (and the work that
    // only feeds it) until it is true again; the system then shows the whole
    // of the next frame presented, whatever `changed` says. Meanwhile a
    // system may hand out the timer's events in batches, several in a row
    // (each late) after one wait, so that its thread wakes less often: every
    // tick still comes, in order.
    virtual bool windowVisible() const { return true; }

    // Pointers may be made and chosen before the window exists; the choice is
    // applied when it appears.
    virtual CursorHandle createCursor(const CursorImage& image) = 0;
    virtual void setCursor(CursorHandle cursor) = 0;

    virtual void startTimer(unsigned intervalMilliseconds) = 0;
    // Asks for each timer event to be handed out no sooner than `milliseconds`
    // after its interval passed, so that a handler that must run that much
    // later finds the time already gone (the event's lateMicroseconds): the
    // loop's one wait covers both, one wake-up a tick instead of two. Systems
    // without a loop of their own (test fakes) ignore it.
    virtual void delayTimerEvents(unsigned milliseconds) { (void)milliseconds; }
    // Waits for the next event. False when there is no window any more or the
    // connection is gone.
    virtual bool nextEvent(WindowEvent& event) = 0;

    // Adds a descriptor for nextEvent to wait on as well; the source is
    // dispatched from inside nextEvent and must outlive its registration.
    // Systems without a loop of their own (test fakes) ignore sources.
    virtual void addLoopSource(LoopSource& source) { }
    virtual void removeLoopSource(LoopSource& source) { }
};

} // namespace platform
