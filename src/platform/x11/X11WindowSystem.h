// X11WindowSystem: the window interface on Xlib, with SHAPE for the outline,
// MIT-SHM (where present) for presenting, XGetImage for screen grabs, RandR
// for the primary monitor and XFixes for noticing a compositor.
#pragma once

#include "platform/WindowSystem.h"
#include "platform/x11/WindowOrigin.h"
#include "platform/x11/X11Screen.h"

#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class X11Presenter;

// Owns the Display connection, the one top-level window, its pointers and the
// presenter. Window thread only (Xlib is used without XInitThreads).
//
// Sharing the connection: other X11 components of the program (the tray icon)
// use display() for their own windows and call watchWindow(window, watcher).
// nextEvent hands every X event of a watched window to its watcher; a watcher
// that wants the skin window to see something (a tray message, say) fills in
// the WindowEvent and returns true, and nextEvent returns that event as if it
// were the window's own. postEvent queues an event directly (for example from
// a watcher that reacts to a root-window message). Nothing else needs to
// change to watch more windows.
//
// Where and how the window is shown, decided here and hidden from the caller:
// - Coordinates: the caller's screen is the primary monitor (RandR; else the
//   first monitor, else the whole X screen), its origin the monitor's
//   top-left corner, its unit one caller pixel.
// - Scale: a whole magnification (see DisplayScale.h) chosen by
//   prepareWindow. The window, its shape, its pointers and every presented
//   frame are magnified (nearest neighbour); pointer positions are divided.
// - Alpha: when a compositing manager owns _NET_WM_CM_S<screen>, or the server
//   is Xwayland (its RandR outputs are named XWAYLAND<n>; see
//   runsOnXwayland), the window gets a 32-bit ARGB visual and is shown with
//   the opacities of its description as premultiplied alpha, so the desktop
//   shows through it live; captureScreen then reads transparent black, which the
//   caller's blend turns into premultiplied colour. Without a compositor the
//   window is a plain one and captureScreen reads the screen. When a
//   compositor starts or stops, the window is made again in the other mode,
//   with everything it had, and a desktopChanged event asks the caller to
//   grab, blend and present again.
// - Under Xwayland whose window manager is Weston's (or none yet), the window
//   is override-redirect: that manager draws a shadow around every window it
//   manages, and nothing in the window can turn it off.
class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool connect() override;
    void prepareWindow(int width, int height) override;
    int screenWidth() const override;
    int screenHeight() const override;
    bool captureScreen(int x, int y, int width, int height, std::uint8_t* pixels) override;
    WindowHandle createWindow(const WindowDescription& description) override;
    void destroyWindow() override;
    void show() override;
    void hide() override;
    void move(int x, int y) override;
    void setShape(const Region& region) override;
    void present(const std::uint8_t* pixels, int width, int height, const Region& changed) override;
    void setIcon(const IconImage& icon) override;
    bool windowVisible() const override;
    CursorHandle createCursor(const CursorImage& image) override;
    void setCursor(CursorHandle cursor) override;
    void startTimer(unsigned intervalMilliseconds) override;
    void delayTimerEvents(unsigned milliseconds) override;
    bool nextEvent(WindowEvent& event) override;
    void addLoopSource(LoopSource& source) override;
    void removeLoopSource(LoopSource& source) override;

    // Returns true (and fills `out`) when the event should reach the skin window.
    using EventWatcher = std::function<bool(const XEvent& event, WindowEvent& out)>;
    void watchWindow(::Window window, EventWatcher watcher);
    void unwatchWindow(::Window window);
    void postEvent(const WindowEvent& event);

    Display* display() const { return display_; }
    ::Window nativeWindow() const { return window_; }
    bool usesSharedMemory() const;
    int scale() const { return scale_; }
    // The monitor the window is centred on (X screen coordinates).
    const MonitorArea& monitor() const { return monitor_; }
    // Whether the window (or, before it exists, the next one) has its own alpha.
    bool composited() const { return window_ != 0 ? argbWindow_ : wantsArgb(); }

private:
    bool runsOnXwayland() const;
    bool compositorRunning() const;
    bool wantsArgb() const;
    bool xwaylandManagerKeepsShape() const;
    void watchCompositor();
    bool handleRootEvent(const XEvent& xEvent, WindowEvent& event);
    void switchMode();

    ::Window makeWindow(bool argb);
    void configurePresenter();
    bool translate(const XEvent& xEvent, WindowEvent& event);
    bool reachesWindow(int x, int y) const;
    // A root position in the window's own (divided) coordinates.
    int clientX(int rootX) const;
    int clientY(int rootY) const;
    // Asks the server to put the window at the origin's new place.
    void requestMove(int rootX, int rootY);
    // A configure or reparent notice; true (and a moved event) when the
    // window was moved by someone else.
    bool followConfigure(const XEvent& xEvent, WindowEvent& event);
    // The window's place as a moved event, in the caller's pixels.
    WindowEvent movedEvent() const;
    // The running EWMH window manager's check window; 0 when none runs.
    ::Window supportingManager() const;
    // A manager runs that moves the window on a client's request
    // (_NET_WM_MOVERESIZE).
    bool managerMovesWindows() const;
    // A right-button press on the window: hands the drag that starts to the
    // window manager when it moves windows itself (see managerMove_).
    void startManagerMove(const XButtonEvent& press);
    // While the manager moves the window: true (with the drag's end posted)
    // once the right button is up.
    bool managerMoveEnded();
    // The right button went up at a root position: reads the window's place
    // from the server and fills `event` with the first event to hand out (a
    // moved event when the place differs from the one believed, the release
    // then following in posted_). False when nothing reaches the caller.
    bool rightButtonUp(int rootX, int rootY, WindowEvent& event);
    // Takes the window's place from the server; true (and a moved event)
    // when it is not where the origin had it.
    bool settleOrigin(WindowEvent& moved);
    void applyShape();
    void applyCursor();
    // Makes the server's pointer for cursorImages_[index] if it is not made yet.
    void makeCursor(std::size_t index);
    void applyIcon();
    void makeIconPixmaps();
    void setWindowProperties(const WindowDescription& description);
    // The number of events in Xlib's queue, after reading the connection
    // only when it may hold more (see connectionReadable_ and requestAtLastRead_).
    int queuedEvents();
    // Writes the requests Xlib holds, reads the connection once and notes
    // the request number; the number of events in Xlib's queue.
    int sendAndRead();
    // Sleeps until the connection, a loop source or the timeout (-1: none)
    // wakes it, and dispatches the sources that are due. False on a poll error.
    bool waitForInput(int timeoutMilliseconds);
    ::Atom atom(const char* name) const;

    Display* display_ = nullptr;
    bool connectFailed_ = false;
    ::Window window_ = 0;
    WindowHandle handle_ = noWindow; // stays the same when the X window is made again
    WindowDescription description_;
    std::vector<std::uint8_t> opacity_; // of the window's pixels, from its description
    bool argbWindow_ = false;
    ::Colormap colormap_ = 0; // of the ARGB window
    bool mapped_ = false; // shown by the caller
    bool mapOnPresent_ = false; // a remade window waits for its first frame
    // Unmapped while the caller has it shown: a window manager minimised it
    // (or is framing it) until it is mapped again.
    bool unmappedByOthers_ = false;
    bool fullyObscured_ = false; // other windows cover all of it
    MonitorArea monitor_;
    int scale_ = 1;
    bool xwayland_ = false;
    int xfixesEventBase_ = -1;
    ::Atom compositorSelection_ = 0;
    WindowOrigin origin_; // the window's place on the root, in root pixels
    bool parentIsRoot_ = true; // false while a window manager frames the window
    bool overrideRedirect_ = false; // no manager moves or frames the window
    // A right-button drag is carried out by the window manager: pointer
    // moves are not handed out (the manager holds the pointer, and the
    // caller's own moves would fight it) and the release is read from the
    // pointer's state.
    bool managerMove_ = false;
    int windowWidth_ = 0; // in the caller's pixels
    int windowHeight_ = 0;
    Region shape_;
    bool shaped_ = false;
    std::unique_ptr<X11Presenter> presenter_;

    std::vector<CursorImage> cursorImages_;
    std::vector<::Cursor> cursors_; // realised lazily, 0 until then
    CursorHandle chosenCursor_ = 0;
    IconImage icon_;
    // The icon for WM_HINTS (for window managers and pagers that do not read
    // _NET_WM_ICON): colours in the screen's depth and a one-bit mask.
    ::Pixmap iconPixmap_ = 0;
    ::Pixmap iconMask_ = 0;

    std::chrono::steady_clock::time_point timerDeadline_ {};
    std::chrono::milliseconds timerInterval_ { 0 };
    std::chrono::milliseconds timerDelay_ { 0 }; // after the deadline, before the event

    // The connection may hold input Xlib has not read: poll found it
    // readable (or failed) since Xlib last read it.
    bool connectionReadable_ = true;
    // The request number after Xlib last read the connection: requests made
    // since are written, and read after, by the next queuedEvents (or by
    // present, which sends a frame at once).
    unsigned long requestAtLastRead_ = 0;

    std::map<::Window, EventWatcher> watchers_;
    std::deque<WindowEvent> posted_;
    std::vector<LoopSource*> loopSources_;
};

} // namespace platform
