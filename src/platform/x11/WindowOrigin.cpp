// WindowOrigin: the window's place on the root from requests and notices.
#include "platform/x11/WindowOrigin.h"

namespace platform {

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
    if (!notice.synthetic && !notice.parentIsRoot)
        return false;
    if (notice.serial < lastRequest_)
        return false;
    if (notice.x == x_ && notice.y == y_)
        return false;
    place(notice.x, notice.y);
    return true;
}

} // namespace platform
