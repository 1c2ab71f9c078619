// The tray icon's pixel work: channels packed for 24-bit and 16-bit displays,
// blending over what lies behind, premultiplied pixels and the square's sampling.
#include "platform/TrayIconPixels.h"

#include <gtest/gtest.h>

namespace {

using platform::ChannelMasks;

// Tests the tray icon's pixel helpers: channel values scaled into and out of the bit field a
// display mask names, ARGB pixels blended over a background or premultiplied, and nearest-pixel
// sampling of the icon into a square. These are masks for 8-8-8 and 5-6-5 packing.
constexpr ChannelMasks rgb888 { 0xFF0000, 0x00FF00, 0x0000FF };
constexpr ChannelMasks rgb565 { 0xF800, 0x07E0, 0x001F };

TEST(TrayIconPixels, ChannelsPackAndUnpackAtTheirMasks)
{
    EXPECT_EQ(platform::packChannel(0xAB, rgb888.green), 0xAB00ul);
    EXPECT_EQ(platform::packChannel(0xFF, rgb565.red), 0xF800ul);
    EXPECT_EQ(platform::packChannel(0xFF, rgb565.green), 0x07E0ul);
    EXPECT_EQ(platform::packChannel(0x80, 0), 0ul);
    EXPECT_EQ(platform::unpackChannel(0x07E0, rgb565.green), 255u);
    EXPECT_EQ(platform::unpackChannel(0xF800, rgb565.green), 0u);
    EXPECT_EQ(platform::unpackChannel(0x123456, rgb888.blue), 0x56u);
    EXPECT_EQ(platform::unpackChannel(0x123456, 0), 0u);
}

TEST(TrayIconPixels, BlendsOverTheBackgroundOrPremultiplies)
{
    EXPECT_EQ(platform::blendOver(0xFF102030, 0xFFFFFF), 0x102030u);
    EXPECT_EQ(platform::blendOver(0x00102030, 0xA0B0C0), 0xA0B0C0u);
    // Alpha 0x80 = 128: red 255 × 128 / 255 = 0x80, blue 255 × 127 / 255 = 0x7F, and the alpha
    // byte stays.
    EXPECT_EQ(platform::blendOver(0x80FF0000, 0x0000FF), 0x80007Fu);
    EXPECT_EQ(platform::premultipliedPixel(0x80FF0000), 0x80800000ul);
    EXPECT_EQ(platform::pixelOver(0x80FF0000, 0x0000FF, rgb888), 0x80007Ful);
    // Full red over white on a 16-bit display.
    EXPECT_EQ(platform::pixelOver(0xFFFF0000, 0xFFFF, rgb565), 0xF800ul);
}

TEST(TrayIconPixels, SquareShowsTheWholeIconByNearestPixel)
{
    const platform::IconImage icon { 2, 2, { 1, 2, 3, 4 } };
    EXPECT_EQ(platform::iconPixelInSquare(icon, 4, 0, 0), 1u);
    // The 2 × 2 icon fills the 4-wide square two pixels per icon pixel, so x 3 reads icon column
    // 1.
    EXPECT_EQ(platform::iconPixelInSquare(icon, 4, 3, 0), 2u);
    EXPECT_EQ(platform::iconPixelInSquare(icon, 4, 1, 2), 3u);
    EXPECT_EQ(platform::iconPixelInSquare(icon, 4, 3, 3), 4u);
    EXPECT_EQ(platform::iconPixelInSquare(icon, 1, 0, 0), 1u);
}

} // namespace
