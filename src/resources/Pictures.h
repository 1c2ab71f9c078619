// The TGA picture readers, the row helpers and the button ImageSet builder.
#pragma once

#include "resources/DataArchive.h"
#include "resources/Pixmap.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace resources {

// The readers look every picture up in the archive they are given; a closed
// archive holds no pictures.

// The picture's file, or nothing when the entry is missing or empty.
std::optional<std::vector<std::uint8_t>> readPictureEntry(DataArchive& archive, std::string_view name);
// The width × height picture `name` in `order`: red-first from a 24-bit file
// (alpha 255), blue-first from a 32-bit file (its own alpha). Its pixels are
// null after a message box when memory is short or the entry is missing, and
// also when the file is not that picture (another size or depth, not an
// uncompressed TGA, too short), which is reported as missing after one line on
// stderr with the reason.
Picture loadPicture(DataArchive& archive, std::string_view name, int width, int height, PixelOrder order);
// loadPicture's pixels in red-first order (24-bit files).
Pixmap loadTga24(DataArchive& archive, std::string_view name, int width, int height);
// loadPicture's pixels in blue-first order (32-bit files).
Pixmap loadTga32(DataArchive& archive, std::string_view name, int width, int height);
void flipRows(std::uint8_t* pixels, int width, int height);
void mirrorRows(std::uint8_t* pixels, int width, int rows);
// Normal and pressed from two 24-bit pictures, hover computed from their difference.
ImageSet makeImageSet(
    DataArchive& archive, std::string_view normalName, std::string_view pressedName, int width, int height);

} // namespace resources
