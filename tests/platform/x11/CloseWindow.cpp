// Asks the window with the given title to close, as a window manager's close
// button does (a WM_DELETE_WINDOW message).
#include "CloseRequest.h"

#include <cstdio>
#include <cstdlib>

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: close_window WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    sendCloseRequest(display, std::strtoul(arguments[1], nullptr, 0));
    XCloseDisplay(display);
    return 0;
}
