// What the X screen tells about where and how large windows should be: the
// primary monitor, the font resolution and from them the magnification. For
// the skin window and for the program's other windows (message boxes, the
// stand-in tray icon), so all of them share one choice.
#pragma once

#include <X11/Xlib.h>

namespace platform {

struct MonitorArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The RandR primary monitor, else the first monitor, else the whole X screen.
MonitorArea primaryMonitor(Display* display);

// Xft.dpi from the resource database the session loaded into the server; 0
// when it has none.
double fontDpi(Display* display);

// The magnification for a window of width × height pixels: the choice from
// MUSICDISK_SCALE, GDK_SCALE and Xft.dpi (DisplayScale.h), lowered until the
// window fits `monitor`. A refused setting is said in one line on stderr, the
// first time any window of the process asks.
int windowScale(Display* display, const MonitorArea& monitor, int width, int height);

} // namespace platform
