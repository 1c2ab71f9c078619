// The picture table lookup and the TGA header check.
#include "resources/DiskPictures.h"

#include "resources/TgaFormat.h"

#include <algorithm>

namespace resources {
namespace {
    constexpr std::uint8_t uncompressedTrueColour = 2;
    constexpr std::uint8_t topRowFirstBit = 0x20;

    int readLe16(std::span<const std::uint8_t> bytes, std::size_t offset)
    {
        return bytes[offset] | bytes[offset + 1] << 8;
    }

    std::string sizeText(int width, int height)
    {
        return std::to_string(width) + " x " + std::to_string(height);
    }
} // namespace

const DiskPicture* diskPictureNamed(std::string_view name)
{
    const auto found = std::find_if(diskPictures.begin(), diskPictures.end(),
        [&](const DiskPicture& picture) { return name == picture.name; });
    return found == diskPictures.end() ? nullptr : &*found;
}

std::string tgaPictureProblem(std::span<const std::uint8_t> file, const DiskPicture& picture)
{
    const int bits = picture.kind == TgaKind::bgr24 ? 24 : 32;
    const std::string wanted = "wanted " + sizeText(picture.width, picture.height) + " at "
        + std::to_string(bits) + " bits per pixel";
    if (file.size() < tgaHeaderSize)
        return "not a TGA picture (shorter than its 18-byte header)";
    // The header's fields are listed in resources/TgaFormat.h.
    if (file[0] != 0 || file[1] != 0 || file[2] != uncompressedTrueColour)
        return "not an uncompressed true-colour TGA without identification field or colour map";
    const int width = readLe16(file, 12);
    const int height = readLe16(file, 14);
    if (width != picture.width || height != picture.height || file[16] != bits)
        return sizeText(width, height) + " at " + std::to_string(file[16]) + " bits per pixel; " + wanted;
    if ((file[17] & topRowFirstBit) != 0)
        return "stored top row first; the program reads the bottom row first";
    const std::size_t pixelBytes = static_cast<std::size_t>(picture.width) * picture.height * (bits / 8);
    if (file.size() < tgaHeaderSize + pixelBytes)
        return "shorter than its pixels (" + std::to_string(file.size()) + " bytes, wanted "
            + std::to_string(tgaHeaderSize + pixelBytes) + ")";
    return {};
}

} // namespace resources
