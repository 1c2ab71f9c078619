// SkinWindow: the one shaped, skinned top-level window with its event slots,
// widgets, skin pixels, back buffer, regions and event loop.
#pragma once

#include "platform/ChangedArea.h"
#include "platform/WindowSystem.h"
#include "platform/WindowTypes.h"
#include "resources/Pixmap.h"
#include "skin/DibSurface.h"
#include "skin/EventSlot.h"
#include "skin/WidgetList.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace skin {

class Widget;
class SkinWindow;

// Window event codes.
enum SkinWindowEvent : std::int32_t {
    windowRedrawBegins = 1,
    windowPointerMoved = 2, // raised only when no widget is hovered or pressed
    windowLeftButtonDown = 3,
    windowDragFinished = 4,
    windowCreated = 5,
    windowTimer = 7,
    windowClosing = 8,
};

// What run reports.
enum class RunResult : int {
    windowFailed = 0, // the system window could not be made
    loopEnded = 1, // the window closed and its event loop ended
    noDisplay = 2, // no connection to the windowing system (already reported on stderr)
};

// Called for every tray message the event loop delivers to this window, with
// the argument it was registered with (like an event slot's).
using TrayMessageHandler = void (*)(void* argument, SkinWindow& window, std::uint32_t parameter);

// Owns its private copy of the skin, the back buffer, the capture surface, the
// two regions and the nodes of its widget list. Borrows the window system, the
// skin pixels (whose colour bytes it overwrites; alpha bytes are never
// written), the widgets and the icon. Everything runs on the window thread:
// handlers run synchronously inside run and may call redraw, show and hide.
class SkinWindow {
public:
    // No system window yet. Without memory for the private copy of the skin it
    // shows "sorry, not enuff mem" and ends the process with exit status 1.
    // skinPixels: width × height blue-first pixels, required.
    SkinWindow(platform::WindowSystem& system, int x, int y, int width, int height,
        resources::Pixmap skinPixels, const platform::IconImage* icon);
    ~SkinWindow();
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    int setEventSlot(int index, EventHandler handler, void* argument, std::int32_t code)
    {
        return slots.setEventSlot(index, handler, argument, code);
    }
    void raiseEvent(std::int32_t code) const { slots.raiseEvent(code); }
    int addWidget(Widget& widget);
    // Renders the widgets and, when one changed or force is set, converts the
    // skin into the back buffer and presents it; 1 when the screen was updated
    // (or would have been: while the window cannot be seen, converting and
    // presenting wait for the first redraw after it can).
    int redraw(bool force);
    // Centres the window, grabs and blends the desktop, creates and shows the
    // system window and runs the event loop until the window closes.
    RunResult run();
    int show();
    int hide();
    void setTrayMessageHandler(TrayMessageHandler handler, void* argument)
    {
        trayMessageHandler_ = handler;
        trayMessageArgument_ = argument;
    }
    platform::WindowSystem& windowSystem() { return system_; }

    // Routes an event to the registered window it belongs to.
    static void windowProc(const platform::WindowEvent& event);
    // Handles one event of this window.
    void handleEvent(const platform::WindowEvent& event);

    // Builds both regions from the skin's alpha, which no blend or widget
    // changes: run builds them before the grab, the created event applies
    // the normal one.
    void buildRegions();
    // Gives the system window a copy of the region (nothing while it does not exist).
    void applyRegion(const platform::Region& region);
    // Grabs the screen behind the window if it moved since the last grab,
    // blends the pristine skin over it, and applies the normal region.
    void captureAndBlend();
    // The 100 ms that the next grab waits for the screen to repaint count
    // from `since` rather than from the grab's own start, so that work done
    // after `since` fills them; a message box closed later starts them again.
    void countGrabWaitFrom(std::chrono::steady_clock::time_point since) { grabWaitSince_ = since; }
    // The colour bytes of the skin into the back buffer, byte 3 cleared,
    // where the skin changed since the last redraw (a step of redraw,
    // public for measuring).
    void convertSkinToBackBuffer();
    // Notes skin pixels that were rewritten (widgets call it as they draw):
    // only changed parts are converted and presented again, and every widget
    // drawn there draws again on its next render.
    void markChanged(const platform::Rectangle& rectangle);
    // For a widget that converts what it draws into the back buffer itself
    // (at the skin's byte offsets) in the same pass: `rectangle`, just drawn
    // and marked changed, is left out of this redraw's conversion unless a
    // later change in the same redraw touches it.
    void markConverted(const platform::Rectangle& rectangle) { converted_ = rectangle; }

    // The state the widgets and handlers read.
    EventSlots slots;
    WidgetList widgets;
    const platform::IconImage* icon = nullptr;
    DibSurface backBuffer;
    std::unique_ptr<std::uint8_t[]> pristineSkin;
    DibSurface captureSurface;
    resources::Pixmap skinPixels = nullptr;
    bool captured = false; // lastCapture* are set
    std::int32_t lastCaptureX = 0;
    std::int32_t lastCaptureY = 0;
    std::int32_t dragAnchorX = 0;
    std::int32_t dragAnchorY = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::int32_t leftButtonReleased = 0;
    std::int32_t leftButtonDown = 0;
    platform::WindowHandle windowHandle = platform::noWindow;
    platform::Region normalRegion;
    platform::Region opaqueRegion;
    bool dragging = false;
    // Every widget draws on every render, even over pixels that already show
    // its picture: the same screen by the long way, to compare against.
    bool drawEveryWidget = false;

private:
    void close();
    // Sleeps until the screen has had its 100 ms to repaint.
    void waitBeforeGrab();

    // Skin pixels changed since the last redraw: converted into the back
    // buffer and presented by the next one.
    platform::ChangedArea changes_;
    // Converted already in this redraw (markConverted); empty: nothing.
    platform::Rectangle converted_ {};
    platform::WindowSystem& system_;
    TrayMessageHandler trayMessageHandler_ = nullptr;
    void* trayMessageArgument_ = nullptr;
    bool closed_ = false;
    std::optional<std::chrono::steady_clock::time_point> grabWaitSince_;
};

// The title every skin window carries.
inline constexpr const char* skinWindowTitle = "QUIBEX ZUD#2";
// The class name of the window registered as number `number` (1 for the first).
std::string skinWindowClassName(int number);

} // namespace skin
