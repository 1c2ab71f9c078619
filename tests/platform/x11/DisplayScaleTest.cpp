// The choice of the window's magnification and the conversion of frames
// into magnified and alpha images (no display needed).
#include "platform/x11/DisplayScale.h"
#include "platform/x11/FrameConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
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
        const platform::ScaleChoice choice
            = platform::chooseScale(test.musicdiskScale, test.gdkScale, test.dpi);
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
    std::memcpy(&pixel,
        image.data()
            + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x))
                * 4,
        4);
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

// The conversion pixel by pixel as simply as it can be said: colour bytes
// limited to the opacity, byte 3 the opacity (no opacities: as it is), each
// pixel scale × scale times.
void referenceConversion(const std::vector<std::uint8_t>& frame, int frameWidth,
    const platform::Rectangle& rectangle, const std::uint8_t* opacity, int scale,
    std::vector<std::uint8_t>& image, std::size_t stride)
{
    for (int y = rectangle.top; y < rectangle.bottom; ++y)
        for (int x = rectangle.left; x < rectangle.right; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth)
                + static_cast<std::size_t>(x);
            std::uint8_t pixel[4];
            std::memcpy(pixel, frame.data() + index * 4, 4);
            if (opacity != nullptr) {
                for (int byte = 0; byte < 3; ++byte)
                    pixel[byte] = std::min(pixel[byte], opacity[index]);
                pixel[3] = opacity[index];
            }
            for (int row = 0; row < scale; ++row)
                for (int column = 0; column < scale; ++column)
                    std::memcpy(image.data() + static_cast<std::size_t>(y * scale + row) * stride
                            + static_cast<std::size_t>(x * scale + column) * 4,
                        pixel, 4);
        }
}

// Where converted first differs from expected, for a failure's message (a
// memcmp finds whether they differ: an unoptimised std::mismatch over every
// byte of every case was most of this test's time).
std::string firstDifference(const std::vector<std::uint8_t>& expected, const std::uint8_t* converted)
{
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), converted);
    return "byte " + std::to_string(mismatch.first - expected.begin()) + ": "
        + std::to_string(*mismatch.second) + " instead of " + std::to_string(*mismatch.first);
}

TEST(FrameConversion, MatchesThePixelByPixelRuleOnEdgeValues)
{
    // Every combination of edge values for blue, green, red, byte 3 and the
    // opacity, in a frame whose width is no multiple of four.
    const std::uint8_t edges[] = { 0, 1, 127, 128, 254, 255 };
    constexpr int frameWidth = 37;
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> opacity;
    for (std::uint8_t blue : edges)
        for (std::uint8_t green : edges)
            for (std::uint8_t red : edges)
                for (std::uint8_t fourth : edges)
                    for (std::uint8_t alpha : edges) {
                        frame.insert(frame.end(), { blue, green, red, fourth });
                        opacity.push_back(alpha);
                    }
    const int frameHeight = static_cast<int>((opacity.size() + frameWidth - 1) / frameWidth);
    frame.resize(static_cast<std::size_t>(frameWidth * frameHeight) * 4, 255);
    opacity.resize(static_cast<std::size_t>(frameWidth * frameHeight), 1);

    const platform::Rectangle rectangles[] = {
        { 0, 0, frameWidth, frameHeight }, // the whole frame
        { 3, 5, 36, 200 }, // odd edges: neither end on a group of four
        { 5, 0, 6, frameHeight }, // one column
        { 0, 7, frameWidth, 8 }, // one row
        { 4, 2, 33, 9 }, // starts on a group of four, ends off one
    };
    const std::uint8_t* const opacityChoices[] = { nullptr, opacity.data() };
    // Image rows one pixel wider than the frame's magnified rows (the stride
    // is not the row length, nor a multiple of 16 bytes), or rounded up to
    // four pixels in an image starting on 16 bytes, as in shared memory
    // (where groups of four pixels are streamed to aligned places).
    constexpr std::size_t imageAlignment = 16;
    for (const bool aligned : { false, true })
        for (int scale = 1; scale <= 4; ++scale)
            for (const platform::Rectangle& rectangle : rectangles)
                for (const std::uint8_t* opacities : opacityChoices) {
                    SCOPED_TRACE("scale " + std::to_string(scale)
                        + (opacities != nullptr ? " with" : " without") + " opacities, rectangle at "
                        + std::to_string(rectangle.left) + "," + std::to_string(rectangle.top)
                        + (aligned ? ", aligned" : ""));
                    const std::size_t rowPixels = static_cast<std::size_t>(frameWidth * scale + 1);
                    const std::size_t stride = (aligned ? (rowPixels + 3) / 4 * 4 : rowPixels) * 4;
                    const std::size_t size = stride * static_cast<std::size_t>(frameHeight * scale);
                    std::vector<std::uint8_t> buffer(size + imageAlignment, 0xEE);
                    const std::size_t start
                        = (imageAlignment - reinterpret_cast<std::uintptr_t>(buffer.data()) % imageAlignment)
                        % imageAlignment;
                    std::vector<std::uint8_t> expected(size, 0xEE);
                    platform::FrameTarget target { buffer.data() + start, stride, scale, opacities };
                    platform::convertRectangle(frame.data(), frameWidth, rectangle, target);
                    referenceConversion(frame, frameWidth, rectangle, opacities, scale, expected, stride);
                    const std::uint8_t* const converted = buffer.data() + start;
                    ASSERT_TRUE(std::memcmp(expected.data(), converted, size) == 0)
                        << firstDifference(expected, converted);
                }
}

TEST(FrameConversion, PacksARectangleIntoAnImageOfItsOwnSize)
{
    // An image that holds only the rectangle, its rows as long as the
    // rectangle's magnified rows: the same pixels as the rectangle's place in
    // an image of the whole frame.
    constexpr int frameWidth = 37;
    constexpr int frameHeight = 20;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(frameWidth * frameHeight) * 4);
    std::vector<std::uint8_t> opacity(static_cast<std::size_t>(frameWidth * frameHeight));
    for (std::size_t index = 0; index < frame.size(); ++index)
        frame[index] = static_cast<std::uint8_t>(index * 37 + index / 7);
    for (std::size_t index = 0; index < opacity.size(); ++index)
        opacity[index] = static_cast<std::uint8_t>(index * 53);
    const platform::Rectangle rectangles[] = {
        { 0, 0, frameWidth, frameHeight }, // the whole frame
        { 3, 5, 36, 19 }, // odd edges
        { 5, 2, 6, 9 }, // one column
        { 8, 7, 29, 8 }, // one row
        { 4, 4, 12, 6 }, // rows of 8 pixels: a multiple of 16 bytes
    };
    const std::uint8_t* const opacityChoices[] = { nullptr, opacity.data() };
    for (int scale = 1; scale <= 5; ++scale)
        for (const platform::Rectangle& rectangle : rectangles)
            for (const std::uint8_t* opacities : opacityChoices) {
                SCOPED_TRACE("scale " + std::to_string(scale) + (opacities != nullptr ? " with" : " without")
                    + " opacities, rectangle at " + std::to_string(rectangle.left) + ","
                    + std::to_string(rectangle.top));
                const std::size_t wholeStride = static_cast<std::size_t>(frameWidth * scale) * 4;
                std::vector<std::uint8_t> whole(
                    wholeStride * static_cast<std::size_t>(frameHeight * scale), 0xEE);
                referenceConversion(frame, frameWidth, rectangle, opacities, scale, whole, wholeStride);
                const std::size_t rowBytes
                    = static_cast<std::size_t>((rectangle.right - rectangle.left) * scale) * 4;
                const auto rows = static_cast<std::size_t>((rectangle.bottom - rectangle.top) * scale);
                std::vector<std::uint8_t> expected;
                for (std::size_t row = 0; row < rows; ++row) {
                    const auto from = whole.begin()
                        + static_cast<std::ptrdiff_t>(
                            (static_cast<std::size_t>(rectangle.top * scale) + row) * wholeStride
                            + static_cast<std::size_t>(rectangle.left * scale) * 4);
                    expected.insert(expected.end(), from, from + static_cast<std::ptrdiff_t>(rowBytes));
                }
                std::vector<std::uint8_t> packed(expected.size(), 0xEE);
                platform::FrameTarget target { packed.data(), rowBytes, scale, opacities, rectangle.left,
                    rectangle.top };
                platform::convertRectangle(frame.data(), frameWidth, rectangle, target);
                ASSERT_TRUE(std::memcmp(expected.data(), packed.data(), expected.size()) == 0)
                    << firstDifference(expected, packed.data());
            }
}

} // namespace
