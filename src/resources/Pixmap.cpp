// Allocation of pixmaps.
#include "resources/Pixmap.h"

#include "platform/PixelWords.h"

#include <cstddef>
#include <cstdlib>

namespace resources {
namespace {
    // No picture of the program comes near this; a larger request is a fault of
    // its caller and is refused like a failed allocation.
    constexpr std::size_t maxPixmapBytes = 256u * 1024u * 1024u;
} // namespace

Pixmap allocatePixmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > maxPixmapBytes / platform::bytesPerPixel)
        return nullptr;
    return static_cast<Pixmap>(std::malloc(pixels * platform::bytesPerPixel));
}

void freePixmap(Pixmap pixmap)
{
    std::free(pixmap);
}

} // namespace resources
