// TgaWriter: the 18-byte header and the bottom-up pixel rows.
#include "TgaWriter.h"

namespace picgen {

namespace {

    constexpr std::uint8_t uncompressedTrueColour = 2;
    constexpr std::uint8_t eightAlphaBits = 8;

    void appendUint16LittleEndian(std::vector<std::uint8_t>& bytes, int value)
    {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }

} // namespace

int bytesPerPixel(TgaLayout layout)
{
    return layout == TgaLayout::bgr24 ? 3 : 4;
}

std::vector<std::uint8_t> encodeTga(const Canvas& canvas, TgaLayout layout)
{
    const int depth = bytesPerPixel(layout);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(tgaHeaderSize + static_cast<std::size_t>(canvas.width()) * canvas.height() * depth);
    bytes.push_back(0); // identification field length: none
    bytes.push_back(0); // colour map type: none
    bytes.push_back(uncompressedTrueColour);
    for (int i = 0; i < 5; ++i)
        bytes.push_back(0); // colour map fields (first entry, length, entry size): unused
    appendUint16LittleEndian(bytes, 0); // x origin
    appendUint16LittleEndian(bytes, 0); // y origin
    appendUint16LittleEndian(bytes, canvas.width());
    appendUint16LittleEndian(bytes, canvas.height());
    bytes.push_back(static_cast<std::uint8_t>(depth * 8)); // bits per pixel
    // Descriptor: alpha bits in the low nibble; bit 5 clear = bottom row first.
    bytes.push_back(depth == 4 ? eightAlphaBits : 0);

    for (int y = canvas.height() - 1; y >= 0; --y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Colour& pixel = canvas.at(x, y);
            const std::uint8_t red = toByte(pixel.red);
            const std::uint8_t green = toByte(pixel.green);
            const std::uint8_t blue = toByte(pixel.blue);
            if (layout == TgaLayout::rgba32Exchanged) {
                bytes.push_back(red);
                bytes.push_back(green);
                bytes.push_back(blue);
            } else {
                bytes.push_back(blue);
                bytes.push_back(green);
                bytes.push_back(red);
            }
            if (depth == 4)
                bytes.push_back(toByte(pixel.alpha));
        }
    return bytes;
}

} // namespace picgen
