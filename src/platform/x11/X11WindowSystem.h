// X11WindowSystem: the window interface on Xlib, with SHAPE for the outline,
// MIT-SHM (where present) for presenting and XGetImage for screen grabs.
#pragma once

#include "platform/WindowSystem.h"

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
class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool connect() override;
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
    CursorHandle createCursor(const CursorImage& image) override;
    void setCursor(CursorHandle cursor) override;
    void startTimer(unsigned intervalMilliseconds) override;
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

private:
    bool translate(const XEvent& xEvent, WindowEvent& event);
    bool reachesWindow(int x, int y) const;
    void applyCursor();
    void applyIcon();
    void setWindowProperties(const WindowDescription& description);
    // Sleeps until the connection, a loop source or the timeout (-1: none)
    // wakes it, and dispatches the sources that are due. False on a poll error.
    bool waitForInput(int timeoutMilliseconds, bool& connectionReadable);
    ::Atom atom(const char* name) const;

    Display* display_ = nullptr;
    bool connectFailed_ = false;
    ::Window window_ = 0;
    int windowX_ = 0;
    int windowY_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    Region shape_;
    bool shaped_ = false;
    std::unique_ptr<X11Presenter> presenter_;

    std::vector<CursorImage> cursorImages_;
    std::vector<::Cursor> cursors_; // realised lazily, 0 until then
    CursorHandle chosenCursor_ = 0;
    IconImage icon_;

    std::chrono::steady_clock::time_point timerDeadline_ {};
    std::chrono::milliseconds timerInterval_ { 0 };

    std::map<::Window, EventWatcher> watchers_;
    std::deque<WindowEvent> posted_;
    std::vector<LoopSource*> loopSources_;
};

} // namespace platform
