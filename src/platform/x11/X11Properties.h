// Reading a window's property whole: its type, format and items.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace platform {

struct WindowProperty {
    ::Atom type = 0; // None when the property is not set
    int format = 0; // 8, 16 or 32
    std::vector<unsigned long> items; // format 32: Xlib hands the items out as longs
    std::string bytes; // format 8
};

// The property as far as `limit` 32-bit units, read under an error trap (the
// window may be gone). `type` may be AnyPropertyType; a property of another
// type comes back with its type and no items.
WindowProperty readProperty(Display* display, ::Window window, ::Atom property, ::Atom type, long limit);

} // namespace platform
