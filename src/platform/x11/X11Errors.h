// X error handling: protocol errors are reported, not fatal, and can be
// trapped around requests that are allowed to fail.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// Installs the program's error handler (once per process).
void installX11ErrorHandler();

// While alive, protocol errors are counted instead of printed.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // Waits for the server to answer everything sent so far; true when any
    // request since the trap was set failed.
    bool failed();

private:
    Display* display_;
};

} // namespace platform
