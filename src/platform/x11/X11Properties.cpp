// Reading a window's property whole.
#include "platform/x11/X11Properties.h"

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PropertyFormat.h"

namespace platform {

// Reads from offset zero, at most `limit` 32-bit units, without deleting the property; whatever
// lies beyond the limit is not read.
WindowProperty readProperty(Display* display, ::Window window, ::Atom property, ::Atom type, long limit)
{
    WindowProperty result;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    X11ErrorTrap trap(display);
    if (XGetWindowProperty(display, window, property, 0, limit, False, type, &result.type, &result.format,
            &count, &remaining, &data)
            == Success
        && data != nullptr) {
        if (result.format == formatBits32) {
            // Xlib stores each 32-bit item in a long, so a count of 3 spans three longs (24 bytes
            // on a 64-bit system), not 12 bytes.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            result.items.assign(values, values + count);
        } else if (result.format == formatBits8) {
            result.bytes.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
    }
    // A server error, such as a window already gone, discards anything read, so the caller gets
    // type 0 and no items.
    if (trap.failed())
        return {};
    return result;
}

} // namespace platform
