// Relief: the light direction shared by every bevel.
#include "Relief.h"

namespace picgen {

float bevelLight(Point normal, Relief relief)
{
    // Light from above (y grows downwards), slightly from the left.
    const float facing = -(normal.y * 0.94f + normal.x * 0.34f);
    return relief == Relief::raised ? facing : -facing;
}

} // namespace picgen
