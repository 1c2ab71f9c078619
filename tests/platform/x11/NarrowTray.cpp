// An XEmbed system tray for the X tests whose slots are narrower than an
// icon asks for, as some desktop shells' are: each docked icon is put into
// a slot window of WIDTH × HEIGHT (22 × 16 unless given) with a green
// background, in the bottom-left corner of the screen, and sized to it. The
// slot never grows: an icon that makes itself bigger is cut off. Each slot is
// named "narrow slot". Ends on SIGTERM.
// Usage: narrow_tray [WIDTH HEIGHT]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

int ignoreError(Display*, XErrorEvent*)
{
    return 0; // an icon gone before it was docked
}

constexpr long requestDock = 0;
constexpr unsigned long slotBackground = 0x208040;

} // namespace

int main(int argumentCount, char** arguments)
{
    const int slotWidth = argumentCount > 2 ? std::atoi(arguments[1]) : 22;
    const int slotHeight = argumentCount > 2 ? std::atoi(arguments[2]) : 16;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || slotWidth <= 0 || slotHeight <= 0) {
        std::fprintf(stderr, "narrow_tray: no display or a bad slot size\n");
        return 1;
    }
    std::signal(SIGTERM, stop);
    XSetErrorHandler(ignoreError);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    char name[32];
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
    const Atom selection = XInternAtom(display, name, False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Window manager = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, manager, CurrentTime);
    // Clients that wait for a tray learn of this one from the root.
    XEvent announce {};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = XInternAtom(display, "MANAGER", False);
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = static_cast<long>(selection);
    announce.xclient.data.l[2] = static_cast<long>(manager);
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    XFlush(display);

    int slots = 0;
    while (stopping == 0) {
        if (XPending(display) == 0) {
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode
            || event.xclient.data.l[1] != requestDock)
            continue;
        const auto icon = static_cast<Window>(event.xclient.data.l[2]);
        const int x = 4 + slots * (slotWidth + 4);
        const int y = DisplayHeight(display, screen) - slotHeight - 4;
        ++slots;
        const Window slot = XCreateSimpleWindow(display, root, x, y, static_cast<unsigned>(slotWidth),
            static_cast<unsigned>(slotHeight), 0, 0, slotBackground);
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        XChangeWindowAttributes(display, slot, CWOverrideRedirect, &attributes);
        XStoreName(display, slot, "narrow slot");
        XMapWindow(display, slot);
        XReparentWindow(display, icon, slot, 0, 0);
        XResizeWindow(display, icon, static_cast<unsigned>(slotWidth), static_cast<unsigned>(slotHeight));
        XMapWindow(display, icon);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
