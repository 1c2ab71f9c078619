// The X error handler and the error trap.
#include "platform/x11/X11Errors.h"

#include <cstdio>

namespace platform {
namespace {
    // Shared by all traps: how many are alive, and how many errors arrived since the outermost one
    // opened.
    int trapDepth = 0;
    int trappedErrors = 0;

    int handleError(Display* display, XErrorEvent* error)
    {
        if (trapDepth > 0) {
            ++trappedErrors;
            return 0;
        }
        char text[128];
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
        return 0;
    }
} // namespace

void installX11ErrorHandler()
{
    XSetErrorHandler(handleError);
}

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display)
{
    // Sync first so errors of earlier requests are printed rather than counted; only the outermost
    // trap resets the count.
    XSync(display_, False);
    if (trapDepth++ == 0)
        trappedErrors = 0;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors of requests made under the trap must arrive before it stops counting.
    XSync(display_, False);
    --trapDepth;
}

bool X11ErrorTrap::failed()
{
    XSync(display_, False);
    return trappedErrors > 0;
}

} // namespace platform
