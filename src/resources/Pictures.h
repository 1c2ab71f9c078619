// The TGA picture readers, the row helpers and the button ImageSet builder.
#pragma once

#include "resources/DataArchive.h"
#include "resources/Pixmap.h"

#include <cstdio>
#include <string_view>

namespace resources {

// The readers look every picture up in the archive they are given; a closed
// archive holds no pictures.

// Stream at the picture's data, or null when the entry is missing or empty.
std::FILE* openPictureEntry(DataArchive& archive, std::string_view name);
// 24-bit BGR picture → red-first pixmap with alpha 255; null (after a message box) when missing.
Pixmap loadTga24(DataArchive& archive, std::string_view name, int width, int height);
// 32-bit BGRA picture → blue-first pixmap with its own alpha; null when missing.
Pixmap loadTga32(DataArchive& archive, std::string_view name, int width, int height);
void flipRows(std::uint8_t* pixels, int width, int height);
void mirrorRows(std::uint8_t* pixels, int width, int rows);
// Normal and pressed from two 24-bit pictures, hover computed from their difference.
ImageSet makeImageSet(
    DataArchive& archive, std::string_view normalName, std::string_view pressedName, int width, int height);

} // namespace resources
