// WindowOrigin: where the top-level window lies on the root, kept from the
// program's own move requests and from the server's configure notices, so
// that root pointer positions turn into the right client positions after the
// window was moved by anyone (no display needed).
#pragma once

namespace platform {

// A ConfigureNotify as the origin reads it.
struct ConfigureNotice {
    int x = 0;
    int y = 0;
    unsigned long serial = 0; // the last request of ours the server had processed
    bool synthetic = false; // sent by a window manager: root coordinates
    bool parentIsRoot = true; // a real notice's position is relative to the parent
};

// Division that rounds toward minus infinity, so that the pixels left of and
// above the window do not count as its column or row 0.
int divideDown(int value, int divisor);

class WindowOrigin {
public:
    int x() const { return x_; }
    int y() const { return y_; }

    // Places the origin without a request (a new window).
    void place(int x, int y);
    // The program asked for the window at (x, y); `serial` numbers the request.
    // The origin follows at once: pointer positions that arrive while the
    // request is under way are read against the place the window goes to, so
    // a drag never runs ahead of or behind the pointer.
    void requestMove(int x, int y, unsigned long serial);
    // Takes the place from a configure notice. Ignored: a real notice while
    // the window is framed by a window manager (its position is the frame's
    // business; the manager sends a synthetic one in root coordinates), and a
    // notice older than the program's last move request (that request
    // decides where the window goes). True when the origin changed.
    bool configured(const ConfigureNotice& notice);
    // The place the server reported when asked, after request `serial`:
    // it holds, and notices sent before it was read are stale. True when the
    // origin changed.
    bool reported(int x, int y, unsigned long serial);

private:
    int x_ = 0;
    int y_ = 0;
    unsigned long lastRequest_ = 0;
};

} // namespace platform
