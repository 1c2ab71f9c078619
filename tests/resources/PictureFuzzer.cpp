// Fuzz entry: arbitrary bytes as a TGA file, decoded at the size its own header
// gives (when that is small) in both pixel orders, and at a fixed size, so that
// both accepted and refused headers of every kind occur.
#include "resources/Pixmap.h"
#include "resources/TgaFormat.h"

#include <span>

namespace {
// Header sizes above this many pixels are not decoded at their own size: the
// fuzzer would spend its time allocating.
constexpr long maxFuzzPixels = 64L * 64L;

void decodeAt(std::span<const std::uint8_t> file, int width, int height)
{
    for (const auto order : { resources::PixelOrder::redFirst, resources::PixelOrder::blueFirst }) {
        const resources::Picture picture { width, height, order, resources::allocatePixmap(width, height) };
        if (picture.pixels != nullptr)
            (void)resources::decodeTga(file, picture);
        resources::freePixmap(picture.pixels);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    if (const std::optional<resources::TgaHeader> header = resources::readTgaHeader(file);
        header && static_cast<long>(header->width) * header->height <= maxFuzzPixels)
        decodeAt(file, header->width, header->height);
    decodeAt(file, 3, 2);
    return 0;
}
