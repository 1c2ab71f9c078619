// The double-precision blend of the skin over the captured screen.
#include "skin/Blend.h"

#include <gtest/gtest.h>

#include <array>

namespace skintest {
namespace {

    struct BlendCase {
        std::uint8_t alpha;
        std::uint8_t skinByte;
        std::uint8_t screenByte;
        std::uint8_t expected;
    };

    class BlendValueTest : public ::testing::TestWithParam<BlendCase> { };

    // Each case sets one skin byte, one screen byte and an alpha, and the pixel's three colour
    // bytes must all come out as `expected`. In {5, 254, 254, 253} the weights add up to 254 in
    // exact arithmetic, yet 253 is expected: the double result lands just under 254 and is
    // truncated, not rounded.
    TEST_P(BlendValueTest, GivesTheTruncatedDoubleResult)
    {
        const BlendCase& blend = GetParam();
        const std::array<std::uint8_t, 4> skin { blend.skinByte, blend.skinByte, blend.skinByte,
            blend.alpha };
        // The screen's fourth byte (99) and the target's (42) differ from every alpha, so copying
        // either one into the output would fail the check below.
        const std::array<std::uint8_t, 4> screen { blend.screenByte, blend.screenByte, blend.screenByte, 99 };
        std::array<std::uint8_t, 4> target { 0, 0, 0, 42 };
        skin::blendSkinOverCapture(skin.data(), screen.data(), target.data(), 1, 1);
        EXPECT_EQ(target[0], blend.expected);
        EXPECT_EQ(target[1], blend.expected);
        EXPECT_EQ(target[2], blend.expected);
        EXPECT_EQ(target[3], 42); // alpha is never written
    }

    // Alpha 255 yields the skin byte and alpha 0 the screen byte, whatever the other side holds.
    INSTANTIATE_TEST_SUITE_P(Values, BlendValueTest,
        ::testing::Values(BlendCase { 255, 200, 17, 200 }, BlendCase { 255, 255, 0, 255 },
            BlendCase { 255, 1, 255, 1 }, BlendCase { 0, 200, 17, 17 }, BlendCase { 0, 0, 255, 255 },
            BlendCase { 5, 254, 254, 253 }, BlendCase { 128, 255, 0, 128 }, BlendCase { 128, 0, 255, 127 }));

    // The first pixel is opaque and takes the skin's 10, 20, 30; the second is transparent and
    // takes the screen's 4, 5, 6. Each channel stays in its own byte.
    TEST(BlendTest, ChannelsStayApartAcrossPixels)
    {
        const std::array<std::uint8_t, 8> skin { 10, 20, 30, 255, 10, 20, 30, 0 };
        const std::array<std::uint8_t, 8> screen { 1, 2, 3, 0, 4, 5, 6, 0 };
        std::array<std::uint8_t, 8> target {};
        skin::blendSkinOverCapture(skin.data(), screen.data(), target.data(), 2, 1);
        EXPECT_EQ(target, (std::array<std::uint8_t, 8> { 10, 20, 30, 0, 4, 5, 6, 0 }));
    }

} // namespace
} // namespace skintest
