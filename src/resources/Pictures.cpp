// The TGA readers, the row helpers and the button ImageSet builder.
#include "resources/Pictures.h"

#include "platform/MessageBox.h"
#include "platform/PixelWords.h"
#include "resources/TgaFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace resources {
namespace {

    enum class TgaDepth { bgr24 = 3, bgra32 = 4 };

    // Finds the picture's entry and checks it holds the header and every pixel the
    // caller asks for; a shorter entry is treated as missing so that the reader
    // never reads on into the next entry.
    std::FILE* openCheckedPictureEntry(DataArchive& archive, std::string_view name, std::size_t pixelBytes)
    {
        std::uint32_t size = 0;
        std::FILE* stream = archive.findEntry(name, size);
        if (stream == nullptr || size == 0 || size < tgaHeaderSize + pixelBytes)
            return nullptr;
        return stream;
    }

    Pixmap loadTga(DataArchive& archive, std::string_view name, int width, int height, TgaDepth depth)
    {
        Pixmap pixmap = allocatePixmap(width, height);
        if (pixmap == nullptr)
            platform::showMessageBox(name, "error getting memory for:");
        const std::size_t pixelCount = pixmap != nullptr ? static_cast<std::size_t>(width) * height : 0;
        const std::size_t fileBytesPerPixel = static_cast<std::size_t>(depth);
        std::FILE* stream = openCheckedPictureEntry(archive, name, pixelCount * fileBytesPerPixel);
        if (stream == nullptr)
            platform::showMessageBox("inge hittad", name);
        if (pixmap == nullptr || stream == nullptr) {
            freePixmap(pixmap);
            return nullptr;
        }

        std::vector<std::uint8_t> fileBytes(tgaHeaderSize + pixelCount * fileBytesPerPixel);
        if (std::fread(fileBytes.data(), 1, fileBytes.size(), stream) != fileBytes.size()) {
            platform::showMessageBox("inge hittad", name);
            freePixmap(pixmap);
            return nullptr;
        }
        const std::uint8_t* in = fileBytes.data() + tgaHeaderSize;
        std::uint8_t* out = pixmap;
        for (std::size_t p = 0; p < pixelCount; ++p, out += platform::bytesPerPixel) {
            if (depth == TgaDepth::bgr24) {
                // Blue, green, red in the file; red-first in the pixmap.
                out[2] = in[0];
                out[1] = in[1];
                out[0] = in[2];
                out[3] = platform::opaqueAlpha;
                in += 3;
            } else {
                // Blue, green, red, alpha kept as they are: blue-first.
                std::memcpy(out, in, 4);
                in += 4;
            }
        }
        // The file stores the bottom row first.
        flipRows(pixmap, width, height);
        return pixmap;
    }

} // namespace

std::FILE* openPictureEntry(DataArchive& archive, std::string_view name)
{
    return openCheckedPictureEntry(archive, name, 0);
}

Pixmap loadTga24(DataArchive& archive, std::string_view name, int width, int height)
{
    return loadTga(archive, name, width, height, TgaDepth::bgr24);
}

Pixmap loadTga32(DataArchive& archive, std::string_view name, int width, int height)
{
    return loadTga(archive, name, width, height, TgaDepth::bgra32);
}

void flipRows(std::uint8_t* pixels, int width, int height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    for (int r = 0; r < height / 2; ++r)
        std::swap_ranges(pixels + r * rowBytes, pixels + (r + 1) * rowBytes,
            pixels + static_cast<std::size_t>(height - 1 - r) * rowBytes);
}

void mirrorRows(std::uint8_t* pixels, int width, int rows)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = pixels + r * rowBytes;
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
