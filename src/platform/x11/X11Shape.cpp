// X11WindowSystem: the window outline and input area through the SHAPE extension.
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <climits>

namespace platform {

void X11WindowSystem::setShape(const Region& region)
{
    shape_ = region;
    shaped_ = true;
    if (window_ != 0)
        applyShape();
}

void X11WindowSystem::applyShape()
{
    const Region& region = shape_;
    const int scale = scale_;
    std::vector<XRectangle> rectangles;
    rectangles.reserve(region.size());
    for (const Rectangle& rectangle : region) {
        if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
            continue;
        rectangles.push_back(
            { static_cast<short>(rectangle.left * scale), static_cast<short>(rectangle.top * scale),
                static_cast<unsigned short>((rectangle.right - rectangle.left) * scale),
                static_cast<unsigned short>((rectangle.bottom - rectangle.top) * scale) });
    }
    // The bounding shape cuts the outline; the input shape is set from the
    // same rectangles, so clicks outside fall through even where a
    // compositor or Xwayland draws the window by its alpha and ignores the
    // bounding shape.
    for (const int kind : { ShapeBounding, ShapeInput }) {
        XShapeCombineRectangles(display_, window_, kind, 0, 0, rectangles.data(),
            static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
    }
    XFlush(display_);
}

} // namespace platform
