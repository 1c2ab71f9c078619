// The choice of the window's magnification and the conversion of frames
// into magnified and alpha images (no display needed).
#include "platform/x11/DisplayScale.h"
#include "platform/x11/FrameConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct ScaleCase {
    const char* musicdiskScale;
    const char* gdkScale;
    double dpi;
    int expected;
    bool warns;
};

TEST(DisplayScale, ChosenFromEnvironmentThenFontResolution)
{
    const ScaleCase cases[] = {
        { nullptr, nullptr, 0, 1, false },
        { nullptr, nullptr, 96, 1, false },
        { nullptr, nullptr, 191.9, 1, false },
        { nullptr, nullptr, 192, 2, false },
        { nullptr, nullptr, 288, 2, false },
        { "3", nullptr, 0, 3, false },
        { "1", "2", 192, 1, false }, // our own variable comes first
        { "4", nullptr, 0, 4, false },
        { nullptr, "2", 0, 2, false },
        { nullptr, "1", 192, 1, false },
        { nullptr, "1.5", 192, 2, false }, // not an integer: the font resolution decides
        { nullptr, "", 0, 1, false },
        { "0", nullptr, 192, 1, true },
        { "5", nullptr, 0, 1, true },
        { "2x", nullptr, 0, 1, true },
        { "-2", nullptr, 0, 1, true },
        { " 2", nullptr, 0, 1, true },
        { "", nullptr, 192, 1, true },
        { "99999999999", nullptr, 0, 1, true },
        { nullptr, "7", 0, 1, true },
    };
    for (const ScaleCase& test : cases) {
        const platform::ScaleChoice choice = platform::chooseScale(test.musicdiskScale, test.gdkScale, test.dpi);
        SCOPED_TRACE(std::string("MUSICDISK_SCALE=") + (test.musicdiskScale ? test.musicdiskScale : "(unset)")
            + " GDK_SCALE=" + (test.gdkScale ? test.gdkScale : "(unset)"));
        EXPECT_EQ(choice.scale, test.expected);
        EXPECT_EQ(!choice.warning.empty(), test.warns) << choice.warning;
        EXPECT_EQ(choice.warning.find('\n'), std::string::npos);
    }
}

TEST(DisplayScale, FallsBackToTheLargestScaleThatFits)
{
    EXPECT_EQ(platform::fitScale(2, 350, 368, 3840, 2160), 2);
    EXPECT_EQ(platform::fitScale(4, 350, 368, 3840, 2160), 4); // 1400 × 1472
    EXPECT_EQ(platform::fitScale(4, 350, 368, 1920, 1080), 2); // 1104 rows are too many for 3
    EXPECT_EQ(platform::fitScale(2, 350, 368, 1024, 768), 2); // 700 × 736 just fits
    EXPECT_EQ(platform::fitScale(2, 350, 368, 1024, 735), 1);
    EXPECT_EQ(platform::fitScale(3, 350, 368, 320, 200), 1); // not even 1 fits: 1
}

// A 2 × 2 blue-first frame: opaque red, half grey, clear, white that no
// premultiplied pixel of alpha 64 can hold.
std::vector<std::uint8_t> smallFrame()
{
    return { 0, 0, 255, 0, 128, 128, 128, 0, 0, 0, 0, 0, 255, 255, 255, 0 };
}

std::uint32_t pixelAt(const std::vector<std::uint8_t>& image, int width, int x, int y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, image.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4, 4);
    return pixel;
}

TEST(FrameConversion, MagnifiesByNearestNeighbour)
{
    const auto frame = smallFrame();
    std::vector<std::uint8_t> image(4 * 4 * 4, 0xEE);
    platform::FrameTarget target { image.data(), 4 * 4, 2, nullptr };
    platform::convertRectangle(frame.data(), 2, { 0, 0, 2, 2 }, target);
    const std::uint32_t expected[4][4] = {
        { 0xFF0000, 0xFF0000, 0x808080, 0x808080 },
        { 0xFF0000, 0xFF0000, 0x808080, 0x808080 },
        { 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF },
        { 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF },
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(image, 4, x, y), expected[y][x]) << x << "," << y;
}

TEST(FrameConversion, OnlyTheRectangleIsWritten)
{
    const auto frame = smallFrame();
    std::vector<std::uint8_t> image(6 * 6 * 4, 0xEE);
    platform::FrameTarget target { image.data(), 6 * 4, 3, nullptr };
    platform::convertRectangle(frame.data(), 2, { 1, 1, 2, 2 }, target);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixelAt(image, 6, x, y), x >= 3 && y >= 3 ? 0xFFFFFFu : 0xEEEEEEEEu) << x << "," << y;
}

TEST(FrameConversion, OpacityBecomesPremultipliedAlpha)
{
    const auto frame = smallFrame();
    const std::uint8_t opacity[4] = { 255, 128, 0, 64 };
    for (int scale = 1; scale <= 2; ++scale) {
        const int size = 2 * scale;
        std::vector<std::uint8_t> image(static_cast<std::size_t>(size * size * 4), 0xEE);
        platform::FrameTarget target { image.data(), static_cast<std::size_t>(size * 4), scale, opacity };
        platform::convertRectangle(frame.data(), 2, { 0, 0, 2, 2 }, target);
        EXPECT_EQ(pixelAt(image, size, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(pixelAt(image, size, size - 1, 0), 0x80808080u);
        EXPECT_EQ(pixelAt(image, size, 0, size - 1), 0x00000000u);
        // Colour above its alpha is limited to it.
        EXPECT_EQ(pixelAt(image, size, size - 1, size - 1), 0x40404040u);
    }
}

} // namespace
