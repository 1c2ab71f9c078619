// Blending the tray icon and packing its colours into display pixels.
#include "platform/TrayIconPixels.h"

#include "platform/PixelWords.h"

namespace platform {
namespace {
    // The position of the lowest set bit of a visual's colour mask, and its width.
    void maskShape(unsigned long mask, int& shift, int& bits)
    {
        // Example: 0x07E0 gives shift 5 and bits 6. A zero mask returns early because the first
        // loop would never end on it.
        shift = 0;
        bits = 0;
        if (mask == 0)
            return;
        while ((mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1) != 0) {
            mask >>= 1;
            ++bits;
        }
    }
} // namespace

unsigned long packChannel(unsigned value, unsigned long mask)
{
    int shift = 0;
    int bits = 0;
    maskShape(mask, shift, bits);
    if (bits == 0)
        return 0;
    // Widens or narrows the 8-bit value to the mask's width: 0xFF into 0xF800 (5 bits, shift 11)
    // is 255 >> 3 = 31, placed at 0xF800; into a 10-bit mask it becomes 255 << 2 = 1020.
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

unsigned unpackChannel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    int bits = 0;
    maskShape(mask, shift, bits);
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> shift;
    // Stretches the field back to 0..255 in proportion: a 5-bit 31 gives 31 * 255 / 31 = 255, and
    // 16 gives 131.
    return static_cast<unsigned>(value * 255 / ((1ul << bits) - 1));
}

std::uint32_t blendOver(std::uint32_t pixel, std::uint32_t background)
{
    const unsigned alpha = pixel >> 24;
    std::uint32_t result = 0;
    // Shifts 0, 8 and 16 cover blue, green and red. The result's top byte stays 0, so the alpha is
    // dropped.
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned front = (pixel >> shift) & 0xFFu;
        const unsigned back = (background >> shift) & 0xFFu;
        // An alpha of opaqueAlpha gives the front colour and an alpha of 0 gives the background;
        // values between mix the two linearly.
        const unsigned mixed = (front * alpha + back * (opaqueAlpha - alpha)) / opaqueAlpha;
        result |= static_cast<std::uint32_t>(mixed) << shift;
    }
    return result;
}

std::uint32_t iconPixelInSquare(const IconImage& icon, int side, int x, int y)
{
    // Nearest-pixel scaling that stays inside the icon while x and y are below side: a 16-wide
    // icon in a 24 square maps x = 23 to 23 * 16 / 24 = 15.
    const int sourceY = y * icon.height / side;
    const int sourceX = x * icon.width / side;
    return icon.pixels[static_cast<std::size_t>(sourceY * icon.width + sourceX)];
}

unsigned long premultipliedPixel(std::uint32_t pixel)
{
    const unsigned alpha = pixel >> 24;
    // Blending over black multiplies each channel by alpha / opaqueAlpha; the alpha is then put
    // back in the top byte.
    return (static_cast<unsigned long>(alpha) << 24) | blendOver(pixel, 0);
}

unsigned long pixelOver(std::uint32_t pixel, unsigned long behind, const ChannelMasks& masks)
{
    // Reads the display pixel into 0xRRGGBB at 8 bits per channel, blends, and packs the result
    // back into the display's own channel layout.
    const std::uint32_t background = (unpackChannel(behind, masks.red) << 16)
        | (unpackChannel(behind, masks.green) << 8) | unpackChannel(behind, masks.blue);
    const std::uint32_t colour = blendOver(pixel, background);
    return packChannel((colour >> 16) & 0xFFu, masks.red) | packChannel((colour >> 8) & 0xFFu, masks.green)
        | packChannel(colour & 0xFFu, masks.blue);
}

} // namespace platform
