// Region membership test and bounds.
#include "platform/WindowTypes.h"

#include <algorithm>

namespace platform {

// Right and bottom edges are excluded, matching ChangedArea's clipping.
bool regionContains(const Region& region, int x, int y)
{
    for (const Rectangle& rectangle : region) {
        if (x >= rectangle.left && x < rectangle.right && y >= rectangle.top && y < rectangle.bottom)
            return true;
    }
    return false;
}

Rectangle regionBounds(const Region& region)
{
    // The region must not be empty, since front() is read first; ChangedArea calls this only with
    // 17 rectangles. Starting from a real rectangle needs no sentinel values.
    Rectangle bounds = region.front();
    for (const Rectangle& rectangle : region) {
        bounds.left = std::min(bounds.left, rectangle.left);
        bounds.top = std::min(bounds.top, rectangle.top);
        bounds.right = std::max(bounds.right, rectangle.right);
        bounds.bottom = std::max(bounds.bottom, rectangle.bottom);
    }
    return bounds;
}

} // namespace platform
