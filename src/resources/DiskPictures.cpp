// The picture table lookup and the check that a file fits its entry.
#include "resources/DiskPictures.h"

#include "resources/TgaFormat.h"

#include <algorithm>

namespace resources {

const DiskPicture* diskPictureNamed(std::string_view name)
{
    const auto found = std::find_if(diskPictures.begin(), diskPictures.end(),
        [&](const DiskPicture& picture) { return name == picture.name; });
    return found == diskPictures.end() ? nullptr : &*found;
}

std::string tgaPictureProblem(std::span<const std::uint8_t> file, const DiskPicture& picture)
{
    return tgaProblem(file, picture.width, picture.height,
        picture.kind == TgaKind::bgr24 ? PixelOrder::redFirst : PixelOrder::blueFirst);
}

} // namespace resources
