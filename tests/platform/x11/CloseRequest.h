// The message a window manager's close button sends: WM_DELETE_WINDOW in a
// WM_PROTOCOLS client message. Returns once the server has handled it, so the
// message is on its way to the window's owner.
#pragma once

#include <X11/Xlib.h>

inline void sendCloseRequest(Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}
