// Plain data shared by the window interface and its users: rectangles and
// regions, window events, cursor and icon images.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rectangle&) const = default;
};

// A set of pixels as disjoint rectangles, in client coordinates.
using Region = std::vector<Rectangle>;

// True when pixel (x, y) lies in one of the region's rectangles.
bool regionContains(const Region& region, int x, int y);
// The smallest rectangle that holds every rectangle of a region that is not
// empty.
Rectangle regionBounds(const Region& region);

// Identifies a system window; 0 means none.
using WindowHandle = std::uint64_t;
inline constexpr WindowHandle noWindow = 0;

enum class WindowEventType {
    created, // the system window exists (dispatched by its creator)
    timer, // the window's periodic timer fired
    pointerMoved, // x, y: client position
    leftButtonPressed, // x, y: client position
    leftButtonReleased,
    rightButtonPressed,
    rightButtonReleased,
    closeRequested, // the user or the window manager asks the window to close
    destroyed, // the system window is gone
    trayMessage, // trayParameter: the tray icon's message (low 16 bits: 514, 517, ...)
    // The way the desktop shows behind the window changed (the system window
    // was made again): what lies behind it must be read again and the whole
    // window presented.
    desktopChanged,
    // Something other than the caller (a window manager, another program)
    // moved the window; x, y: its new place in the caller's coordinates.
    moved,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::timer;
    WindowHandle window = noWindow;
    int x = 0;
    int y = 0;
    std::uint32_t trayParameter = 0;
    // Timer: how long after the interval passed the event was handed out, in
    // microseconds (0 from a system that does not say).
    std::uint32_t lateMicroseconds = 0;
};

// Tray message parameters: the mouse message that happened over the icon.
inline constexpr std::uint32_t trayLeftButtonUp = 514;
inline constexpr std::uint32_t trayRightButtonUp = 517;

// A 32 × 32 monochrome pointer. Rows of 4 bytes from the top, the most
// significant bit of each byte the left-most pixel. A pixel is shown where its
// mask bit is 1: black where its colour bit is 1, white where it is 0.
inline constexpr int cursorSize = 32;
inline constexpr int cursorBytes = cursorSize * cursorSize / 8;
struct CursorImage {
    std::array<std::uint8_t, cursorBytes> colour {};
    std::array<std::uint8_t, cursorBytes> mask {};
    int hotSpotX = 0;
    int hotSpotY = 0;
};

// Identifies a pointer made by createCursor; 0 means none.
using CursorHandle = int;

// A window icon: width × height pixels, 0xAARRGGBB, rows from the top.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

} // namespace platform
