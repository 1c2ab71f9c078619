// WindowOrigin: the window's place on the root from requests and notices.
#include "platform/x11/WindowOrigin.h"

namespace platform {

int divideDown(int value, int divisor)
{
    const int quotient = value / divisor;
    // Example: -1 / 2 truncates to 0 with remainder -1, so the result is -1; 5 / 2 stays 2.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

void WindowOrigin::place(int x, int y)
{
    x_ = x;
    y_ = y;
}

void WindowOrigin::requestMove(int x, int y, unsigned long serial)
{
    place(x, y);
    lastRequest_ = serial;
}

bool WindowOrigin::configured(const ConfigureNotice& notice)
{
    // A real notice with a frame parent holds frame-relative coordinates, not root ones.
    if (!notice.synthetic && !notice.parentIsRoot)
        return false;
    // The server had not yet processed our last move, so this place is already out of date.
    if (notice.serial < lastRequest_)
        return false;
    if (notice.x == x_ && notice.y == y_)
        return false;
    place(notice.x, notice.y);
    return true;
}

bool WindowOrigin::reported(int x, int y, unsigned long serial)
{
    // Later notices with older serials are now dropped by configured.
    lastRequest_ = serial;
    if (x == x_ && y == y_)
        return false;
    place(x, y);
    return true;
}

} // namespace platform
