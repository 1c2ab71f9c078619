// The skin's alpha rules and how the buttons and meters fit onto it.
#include "BuiltDisk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace content_test {
namespace {

    // A named rectangle on the skin: x and y are its top-left pixel, and what names the picture or
    // area drawn there.
    struct Rect {
        const char* what;
        int x, y, width, height;
    };

    // Where the program puts its widgets on the skin.
    constexpr Rect buttonRects[] = {
        { "prev1.tga", 98, 150, 13, 26 },
        { "stop_1.tga", 98, 176, 12, 19 },
        { "play_1.tga", 99, 195, 13, 15 },
        { "next_1.tga", 101, 209, 17, 24 },
        { "quit_1.tga", 314, 121, 13, 16 },
        { "mini_1.tga", 313, 152, 13, 16 },
    };
    // The strip and the panel have no pressed pictures, so they stay out of buttonRects, which the
    // pressed-picture test walks.
    constexpr Rect stripRect { "scroll strip", 67, 346, 215, 15 };
    constexpr Rect panelRect { "back panel", 91, 265, 156, 45 };
    // The column where the right meter starts. The left meter starts at column 0, and both share
    // meterY as their top row.
    constexpr int rightMeterX = 298;
    constexpr int meterY = 336;
    // The eq pictures are read over this same 52×32 area, pixel for pixel.
    constexpr int meterWidth = 52;
    constexpr int meterHeight = 32;

    // Loads main.tga again for each test. An assertion failure in SetUp keeps the test body from
    // running.
    class SkinRules : public ::testing::Test {
    protected:
        void SetUp() override
        {
            skin = loadPicture("main.tga");
            ASSERT_TRUE(skin.loaded());
        }
        // Read blue-first, so comparisons with red-first pictures cross bytes 0 and 2.
        Picture skin;
    };

    TEST_F(SkinRules, EveryWidgetLiesOnOpaqueSkin)
    {
        // A copy, so the strip and the panel join the buttons for this check only.
        std::vector<Rect> rects(std::begin(buttonRects), std::end(buttonRects));
        rects.push_back(stripRect);
        rects.push_back(panelRect);
        for (const Rect& rect : rects) {
            int translucent = 0;
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x)
                    translucent += skin.alpha(x, y) != 255;
            EXPECT_EQ(translucent, 0) << rect.what;
        }
    }

    // Between the outside (alpha 0) and the body (255) lies a half-transparent
    // rim at least two pixels wide all the way round.
    TEST_F(SkinRules, RimSurroundsTheBody)
    {
        int outside = 0;
        int rim = 0;
        for (int y = 0; y < skin.height(); ++y)
            for (int x = 0; x < skin.width(); ++x) {
                const int alpha = skin.alpha(x, y);
                // Partly transparent pixels are counted wherever they lie.
                rim += alpha > 0 && alpha < 255;
                if (alpha != 0)
                    continue;
                ++outside;
                // Every in-image pixel within Manhattan distance 2 of an outside pixel must be
                // less than fully opaque. From (10, 10), the pixels (12, 10) and (11, 11) are
                // checked, while (12, 11) is skipped at distance 3.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (std::abs(dx) + std::abs(dy) > 2 || nx < 0 || ny < 0 || nx >= skin.width()
                            || ny >= skin.height())
                            continue;
                        EXPECT_NE(skin.alpha(nx, ny), 255) << "body pixel (" << nx << ", " << ny
                                                           << ") next to outside (" << x << ", " << y << ")";
                    }
            }
        EXPECT_GT(rim, 1000);
        EXPECT_GT(outside, 5000);
        // An irregular outline: none of the window's corners is part of it.
        for (const auto& [x, y] :
            { std::pair { 0, 0 }, std::pair { 349, 0 }, std::pair { 0, 367 }, std::pair { 349, 367 } })
            EXPECT_EQ(skin.alpha(x, y), 0) << x << ", " << y;
    }

    TEST_F(SkinRules, ButtonPicturesContinueTheSkinAndReactWhenPressed)
    {
        for (const Rect& rect : buttonRects) {
            std::string normalName = rect.what;
            std::string pressedName = normalName;
            // Swaps the first '1' for '2', so prev1.tga becomes prev2.tga and stop_1.tga becomes
            // stop_2.tga.
            pressedName[pressedName.find('1')] = '2';
            SCOPED_TRACE(normalName);
            const Picture normal = loadPicture(normalName);
            const Picture pressed = loadPicture(pressedName);
            ASSERT_TRUE(normal.loaded() && pressed.loaded());
            int seams = 0;
            int lit = 0;
            for (int y = 0; y < rect.height; ++y)
                for (int x = 0; x < rect.width; ++x) {
                    const std::uint8_t* n = normal.pixel(x, y); // red-first
                    const std::uint8_t* s = skin.pixel(rect.x + x, rect.y + y); // blue-first
                    // Counts pixels where the button picture differs from the skin under it. Red
                    // and blue are crossed for the byte orders, and alpha is ignored.
                    seams += n[0] != s[2] || n[1] != s[1] || n[2] != s[0];
                    const std::uint8_t* p = pressed.pixel(x, y);
                    // Both pictures are red-first, so they are compared byte for byte.
                    lit += n[0] != p[0] || n[1] != p[1] || n[2] != p[2];
                }
            EXPECT_EQ(seams, 0) << "the normal picture differs from the skin under it";
            EXPECT_GT(lit, 10) << "too little changes when pressed (the hover picture comes from it)";
        }
    }

    // The left meter shows the skin under it and then the eq pictures mirrored,
    // so its corner must be the right corner's mirror image.
    TEST_F(SkinRules, LeftMeterCornerMirrorsTheRightOne)
    {
        int differing = 0;
        // Pairs column x with column width-1-x over the meter rows. Column 0 is paired with the
        // last column and column 51 with width-52, and all four bytes are compared, alpha
        // included.
        for (int y = meterY; y < meterY + meterHeight; ++y)
            for (int x = 0; x < meterWidth; ++x)
                for (int byte = 0; byte < 4; ++byte)
                    differing += skin.pixel(x, y)[byte] != skin.pixel(skin.width() - 1 - x, y)[byte];
        EXPECT_EQ(differing, 0);
    }

    // Pixels an eq picture lights must be drawn by both meters: fully opaque
    // skin, and outside each meter's masked rows and columns.
    TEST_F(SkinRules, LitBarsRiseWhereBothMetersDraw)
    {
        // Starts all false, so level 1 only has to light at least one pixel.
        std::vector<bool> previous(meterWidth * meterHeight, false);
        for (int level = 1; level <= 5; ++level) {
            const std::string name = "eq_" + std::to_string(level) + ".tga";
            SCOPED_TRACE(name);
            const Picture picture = loadPicture(name);
            ASSERT_TRUE(picture.loaded());
            std::vector<bool> lit(meterWidth * meterHeight, false);
            int litCount = 0;
            for (int y = 0; y < meterHeight; ++y)
                for (int x = 0; x < meterWidth; ++x) {
                    const std::uint8_t* e = picture.pixel(x, y);
                    const std::uint8_t* s = skin.pixel(rightMeterX + x, meterY + y);
                    // A pixel equal to the skin under the right meter counts as unlit, with red
                    // and blue crossed for the byte orders.
                    if (e[0] == s[2] && e[1] == s[1] && e[2] == s[0])
                        continue;
                    lit[y * meterWidth + x] = true;
                    ++litCount;
                    // The left meter draws the picture mirrored from column 0, so eq column x
                    // lands on skin column 51-x. For example, x 0 lands on 51 and x 51 on 0.
                    const int mirroredX = meterWidth - 1 - x;
                    EXPECT_EQ(skin.alpha(rightMeterX + x, meterY + y), 255) << x << ", " << y;
                    EXPECT_EQ(skin.alpha(mirroredX, meterY + y), 255) << mirroredX << ", " << y;
                    // The right meter draws only rows below 30 and columns below 50. The left
                    // meter skips the first three rows and the first three of its own columns.
                    EXPECT_TRUE(y < 30 && x < 50) << "right meter masks " << x << ", " << y;
                    EXPECT_TRUE(y >= 3 && mirroredX >= 3) << "left meter masks " << mirroredX << ", " << y;
                }
            EXPECT_GT(litCount, 0);
            // Each level keeps the bars of the one below lit and adds more.
            int kept = 0;
            int before = 0;
            // kept equal to before means every pixel lit at the lower level is still lit. The
            // check after it requires strictly more lit pixels.
            for (std::size_t i = 0; i < lit.size(); ++i) {
                before += previous[i];
                kept += previous[i] && lit[i];
            }
            EXPECT_EQ(kept, before);
            EXPECT_GT(litCount, before);
            previous = lit;
        }
    }

} // namespace
} // namespace content_test
