// X11WindowSystem: the window outline through the SHAPE extension.
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <climits>

namespace platform {

void X11WindowSystem::setShape(const Region& region)
{
    shape_ = region;
    shaped_ = true;
    if (window_ == 0)
        return;
    std::vector<XRectangle> rectangles;
    rectangles.reserve(region.size());
    for (const Rectangle& rectangle : region) {
        if (rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top)
            continue;
        rectangles.push_back({ static_cast<short>(rectangle.left), static_cast<short>(rectangle.top),
            static_cast<unsigned short>(rectangle.right - rectangle.left),
            static_cast<unsigned short>(rectangle.bottom - rectangle.top) });
    }
    // The bounding shape also shapes input: clicks outside fall through.
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, rectangles.data(),
        static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
    XFlush(display_);
}

} // namespace platform
