// Region membership test.
#include "platform/WindowTypes.h"

namespace platform {

bool regionContains(const Region& region, int x, int y)
{
    for (const Rectangle& rectangle : region) {
        if (x >= rectangle.left && x < rectangle.right && y >= rectangle.top && y < rectangle.bottom)
            return true;
    }
    return false;
}

} // namespace platform
