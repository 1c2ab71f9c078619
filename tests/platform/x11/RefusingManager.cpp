// A window manager for the X tests that, like tiling managers and Wayland
// compositors' Xwayland, keeps windows where they are: it maps what asks to
// be mapped and grants size and stacking requests, but drops the position
// of every ConfigureRequest without a notice. It offers no EWMH hints, so a
// client has no manager to hand its moves to. Owns WM_S<screen> while it
// runs (a test waits for that); ends on SIGTERM.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <poll.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

bool otherManager = false;

int noteError(Display*, XErrorEvent* error)
{
    // Taking SubstructureRedirect fails when a manager runs already; other
    // errors (a window gone before its request is granted) are ignored.
    if (error->request_code == 2) // ChangeWindowAttributes
        otherManager = true;
    return 0;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "refusing_manager: no display\n");
        return 1;
    }
    std::signal(SIGTERM, stop);
    XSetErrorHandler(noteError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (otherManager) {
        std::fprintf(stderr, "refusing_manager: another window manager runs\n");
        return 1;
    }
    char selection[32];
    std::snprintf(selection, sizeof selection, "WM_S%d", DefaultScreen(display));
    const Window owner = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, selection, False), owner, CurrentTime);
    XFlush(display);

    while (stopping == 0) {
        if (XPending(display) == 0) {
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes {};
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            const unsigned kept
                = request.value_mask & (CWWidth | CWHeight | CWBorderWidth | CWSibling | CWStackMode);
            if (kept != 0)
                XConfigureWindow(display, request.window, kept, &changes);
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
