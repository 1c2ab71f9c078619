// The TGA readers, the row helpers and the button ImageSet builder.
#include "resources/Pictures.h"

#include "platform/MessageBox.h"
#include "platform/PixelWords.h"
#include "resources/TgaFormat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace resources {

// An entry that exists but is empty is treated as absent, so callers report it missing like one
// that was not found.
std::optional<std::vector<std::uint8_t>> readPictureEntry(DataArchive& archive, std::string_view name)
{
    std::optional<std::vector<std::uint8_t>> bytes = archive.readEntry(name);
    if (bytes && bytes->empty())
        return std::nullopt;
    return bytes;
}

Picture loadPicture(DataArchive& archive, std::string_view name, int width, int height, PixelOrder order)
{
    // When allocation fails, a box is shown but the entry is still read. The picture then comes
    // back with null pixels.
    Picture picture { width, height, order, allocatePixmap(width, height) };
    if (picture.pixels == nullptr)
        platform::showMessageBox(name, "error getting memory for:");
    const std::optional<std::vector<std::uint8_t>> file = readPictureEntry(archive, name);
    // "missing" stands for an absent entry. When there are no pixels but the file is present,
    // problem stays empty and no second box is shown.
    std::string problem = file ? std::string() : "missing";
    if (file && picture.pixels != nullptr) {
        problem = decodeTga(*file, picture);
        // A file that is not the picture the caller wants is refused as if it
        // were missing; the reason goes to stderr, where the box cannot say it.
        if (!problem.empty())
            std::fprintf(
                stderr, "picture %.*s: %s\n", static_cast<int>(name.size()), name.data(), problem.c_str());
    }
    if (!problem.empty())
        platform::showMessageBox("inge hittad", name);
    // Any failure frees the pixmap and returns null pixels. On success the caller owns the pixels.
    if (picture.pixels == nullptr || !problem.empty()) {
        freePixmap(picture.pixels);
        picture.pixels = nullptr;
    }
    return picture;
}

Pixmap loadTga24(DataArchive& archive, std::string_view name, int width, int height)
{
    // 24-bit files are read as redFirst and 32-bit files as blueFirst. tgaPictureProblem uses the
    // same mapping.
    return loadPicture(archive, name, width, height, PixelOrder::redFirst).pixels;
}

Pixmap loadTga32(DataArchive& archive, std::string_view name, int width, int height)
{
    return loadPicture(archive, name, width, height, PixelOrder::blueFirst).pixels;
}

void flipRows(std::uint8_t* pixels, int width, int height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    // Swaps row r with row height-1-r across the top half. With height 5, rows 0 and 4 swap, rows
    // 1 and 3 swap, and row 2 stays.
    for (int r = 0; r < height / 2; ++r)
        std::swap_ranges(pixels + r * rowBytes, pixels + (r + 1) * rowBytes,
            pixels + static_cast<std::size_t>(height - 1 - r) * rowBytes);
}
void mirrorRows(std::uint8_t* pixels, int width, int rows)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = pixels + r * rowBytes;
        // Swaps whole pixels end for end, so the byte order inside each pixel is kept. Only the
        // first `rows` rows change.
        for (int k = 0; k < width / 2; ++k)
            std::swap_ranges(row + k * platform::bytesPerPixel, row + (k + 1) * platform::bytesPerPixel,
                row + static_cast<std::size_t>(width - 1 - k) * platform::bytesPerPixel);
    }
}

ImageSet makeImageSet(
    DataArchive& archive, std::string_view normalName, std::string_view pressedName, int width, int height)
{
    ImageSet set;
    set.normal = loadTga24(archive, normalName, width, height);
    set.pressed = loadTga24(archive, pressedName, width, height);
    set.hover = allocatePixmap(width, height);
    // When there is no hover pixmap, the normal and pressed pictures are still returned for the
    // caller to free.
    if (set.hover == nullptr) {
        platform::showMessageBox("vafan", "ERROR INGE MINNE F\xD6R FAN!!");
        return set;
    }
    // NOTE: without both pictures there is nothing to compute the hover
    // picture from; the set then has no hover picture.
    if (set.normal == nullptr || set.pressed == nullptr) {
        freePixmap(set.hover);
        set.hover = nullptr;
        return set;
    }
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    for (std::size_t p = 0; p < pixelCount; ++p) {
        const std::uint8_t* normal = set.normal + p * platform::bytesPerPixel;
        const std::uint8_t* pressed = set.pressed + p * platform::bytesPerPixel;
        std::uint8_t* hover = set.hover + p * platform::bytesPerPixel;
        // Only the first three bytes are compared. The fourth byte comes from the normal picture
        // unchanged.
        const bool unchangedByPress
            = normal[0] == pressed[0] && normal[1] == pressed[1] && normal[2] == pressed[2];
        // Parts that react to a press show red and blue exchanged.
        hover[0] = unchangedByPress ? normal[0] : normal[2];
        hover[1] = normal[1];
        hover[2] = unchangedByPress ? normal[2] : normal[0];
        hover[3] = normal[3];
    }
    return set;
}

} // namespace resources
