// Reading and checking TGA headers and decoding the pixels that follow them.
#include "resources/TgaFormat.h"

#include "platform/PixelWords.h"
#include "resources/ByteReader.h"

#include <cstring>

namespace resources {
namespace {
    // Masks over the descriptor byte, laid out as TgaHeader's comment gives.
    constexpr std::uint8_t alphaBitsMask = 0x0F;
    constexpr std::uint8_t rightToLeftBit = 0x10;
    constexpr std::uint8_t topRowFirstBit = 0x20;
    constexpr std::uint8_t interleavingBits = 0xC0;

    // Example: 64, 32, 24 gives "64 x 32 at 24 bits per pixel".
    std::string sizeText(int width, int height, int bits)
    {
        return std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(bits)
            + " bits per pixel";
    }

    // What the descriptor says against a file of `bits` per pixel: 24-bit
    // files carry no alpha, 32-bit files 8 bits of it (or 0 from writers that
    // leave the count out; the fourth byte is read as alpha either way).
    std::string descriptorProblem(std::uint8_t descriptor, int bits)
    {
        const int alphaBits = descriptor & alphaBitsMask;
        // At 24 bits any alpha count is a problem; at 32 bits only 0 and 8 pass. Only the first
        // problem found is reported: a 32-bit descriptor 0x28 passes the alpha test (8) and is
        // then reported for its top-row-first bit.
        if (bits == 24 ? alphaBits != 0 : alphaBits != 0 && alphaBits != 8)
            return "descriptor claims " + std::to_string(alphaBits) + " alpha bits at " + std::to_string(bits)
                + " bits per pixel";
        if ((descriptor & topRowFirstBit) != 0)
            return "stored top row first; the program reads the bottom row first";
        if ((descriptor & rightToLeftBit) != 0)
            return "stored right to left; the program reads rows left to right";
        if ((descriptor & interleavingBits) != 0)
            return "stored with interleaved rows";
        return {};
    }
} // namespace

std::optional<TgaHeader> readTgaHeader(std::span<const std::uint8_t> file)
{
    ByteReader reader(file);
    // The twelve fields take 1+1+1+2+2+1+2+2+2+2+1+1 = 18 bytes, so once this check passes every
    // read below stays within the file.
    if (!reader.has(tgaHeaderSize))
        return std::nullopt;
    TgaHeader header;
    header.identificationLength = reader.readU8();
    header.colourMapType = reader.readU8();
    header.imageType = reader.readU8();
    header.colourMapFirst = reader.readU16LittleEndian();
    header.colourMapLength = reader.readU16LittleEndian();
    header.colourMapEntryBits = reader.readU8();
    header.xOrigin = reader.readU16LittleEndian();
    header.yOrigin = reader.readU16LittleEndian();
    header.width = reader.readU16LittleEndian();
    header.height = reader.readU16LittleEndian();
    header.bitsPerPixel = reader.readU8();
    header.descriptor = reader.readU8();
    return header;
}

int tgaBitsPerPixel(PixelOrder order)
{
    return order == PixelOrder::redFirst ? 24 : 32;
}

std::string tgaProblem(std::span<const std::uint8_t> file, int width, int height, PixelOrder order)
{
    const std::optional<TgaHeader> header = readTgaHeader(file);
    if (!header)
        return "not a TGA picture (shorter than its 18-byte header)";
    if (header->identificationLength != 0 || header->colourMapType != 0
        || header->imageType != tgaUncompressedTrueColour)
        return "not an uncompressed true-colour TGA without identification field or colour map";
    const int bits = tgaBitsPerPixel(order);
    // Checked before the size comparison, so an empty picture gets its own message rather than a
    // size mismatch.
    if (header->width == 0 || header->height == 0)
        return "holds no pixels (" + sizeText(header->width, header->height, header->bitsPerPixel) + ")";
    // The header's size and depth must match exactly; a picture of any other size or depth is
    // refused, never scaled or converted.
    if (header->width != width || header->height != height || header->bitsPerPixel != bits)
        return sizeText(header->width, header->height, header->bitsPerPixel) + "; wanted "
            + sizeText(width, height, bits);
    if (std::string problem = descriptorProblem(header->descriptor, bits); !problem.empty())
        return problem;
    // Example: 64 × 32 red-first is 64 × 32 × 3 = 6144 bytes, so the file needs at least 18 + 6144
    // = 6162 bytes.
    const std::size_t pixelBytes
        = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (bits / 8);
    // The header check guarantees at least 18 bytes, so this subtraction cannot wrap.
    if (file.size() - tgaHeaderSize < pixelBytes)
        return "shorter than its pixels (" + std::to_string(file.size()) + " bytes, wanted "
            + std::to_string(tgaHeaderSize + pixelBytes) + ")";
    return {};
}

std::string decodeTga(std::span<const std::uint8_t> file, const Picture& picture)
{
    // Every check happens before the first write, so a refused file leaves the caller's pixels as
    // they were.
    if (std::string problem = tgaProblem(file, picture.width, picture.height, picture.order);
        !problem.empty())
        return problem;
    const auto width = static_cast<std::size_t>(picture.width);
    const std::size_t fileBytesPerPixel = static_cast<std::size_t>(tgaBitsPerPixel(picture.order)) / 8;
    // tgaProblem refused identification text and colour maps, so the pixels start directly after
    // the 18-byte header.
    ByteReader reader(file, tgaHeaderSize);
    // The file stores the bottom row first; the pixmap the top row first.
    for (int fileRow = 0; fileRow < picture.height; ++fileRow) {
        // tgaProblem has checked that the file holds every row, so each read returns a whole row.
        const std::span<const std::uint8_t> in = reader.readBytes(width * fileBytesPerPixel);
        // Example: with height 32, file row 0 goes to pixmap row 31 and file row 31 to pixmap row
        // 0.
        std::uint8_t* out = picture.pixels
            + static_cast<std::size_t>(picture.height - 1 - fileRow) * width * platform::bytesPerPixel;
        if (picture.order == PixelOrder::blueFirst) {
            // Blue, green, red, alpha in the file, kept as they are.
            std::memcpy(out, in.data(), in.size());
            continue;
        }
        // Blue, green, red in the file; red-first and opaque in the pixmap.
        for (std::size_t x = 0; x < width; ++x, out += platform::bytesPerPixel) {
            // Example: file bytes 10, 20, 30 (blue, green, red) become 30, 20, 10, 255.
            out[0] = in[x * 3 + 2];
            out[1] = in[x * 3 + 1];
            out[2] = in[x * 3];
            out[3] = platform::opaqueAlpha;
        }
    }
    return {};
}

} // namespace resources
