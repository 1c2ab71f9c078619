// Level meters: the picture for a level, the switch on every frame, and the
// composition of both meters from the skin.
#include "visuals/LevelMeters.h"

#include "PanelRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace visuals {
namespace {

    using testing::Colour;
    using testing::PanelRig;
    using testing::TestCanvas;

    // The expected picture index is the level divided by 16, held at 5 from level 80 up. Each step
    // is checked on both sides of its edge: 15 and 16 give 0 and 1, 47 and 48 give 2 and 3, and 79
    // and 80 give 4 and 5. Levels far above 80, such as 128 and 65535, still give 5.
    TEST(LevelMeters, PictureRisesEverySixteenLevels)
    {
        struct Case {
            std::int32_t level;
            int picture;
        };
        for (const Case& c : { Case { 0, 0 }, Case { 15, 0 }, Case { 16, 1 }, Case { 31, 1 }, Case { 32, 2 },
                 Case { 47, 2 }, Case { 48, 3 }, Case { 64, 4 }, Case { 79, 4 }, Case { 80, 5 },
                 Case { 128, 5 }, Case { 65535, 5 } })
            EXPECT_EQ(meterPictureIndex(c.level), c.picture) << c.level;
    }

    // Extends the panel rig with meterPictureCount blank canvases for each meter, plus one widget
    // per meter placed at that meter's skin position. The update and composition functions reach
    // the canvases only through the pointers stored in the meters' picture slots.
    struct MeterRig : PanelRig {
        MeterRig()
        {
            for (int i = 0; i < meterPictureCount; ++i) {
                rightPictures.emplace_back(meterWidth, meterHeight);
                leftPictures.emplace_back(meterWidth, meterHeight);
            }
            // Slot i of each meter points at the pixels of canvas i. Painting a canvas therefore
            // changes what that picture holds, and composition writes straight into the canvases
            // that the tests read back.
            for (int i = 0; i < meterPictureCount; ++i) {
                visuals.rightMeter.pictures[static_cast<std::size_t>(i)]
                    = rightPictures[static_cast<std::size_t>(i)].pixels();
                visuals.leftMeter.pictures[static_cast<std::size_t>(i)]
                    = leftPictures[static_cast<std::size_t>(i)].pixels();
            }
            // Both widgets start out showing picture 0, the picture a meter at level 0 shows, so a
            // first update at level 0 has nothing to change.
            rightWidget.images.normal = visuals.rightMeter.pictures[0];
            leftWidget.images.normal = visuals.leftMeter.pictures[0];
            // Through these pointers the update functions swap the widget's normal image and set
            // its dirty flag.
            visuals.rightMeter.widget = &rightWidget;
            visuals.leftMeter.widget = &leftWidget;
        }

        int shownRight() const { return indexOf(visuals.rightMeter, rightWidget); }
        int shownLeft() const { return indexOf(visuals.leftMeter, leftWidget); }
        // Finds which picture a widget shows by comparing pointers, not pixels, and returns -1
        // when it shows none of the meter's pictures. Comparing contents would not work here,
        // because every canvas starts with the same fill and the blank pictures could not be told
        // apart.
        static int indexOf(const LevelMeter& meter, const skin::Widget& widget)
        {
            for (int i = 0; i < meterPictureCount; ++i)
                if (meter.pictures[static_cast<std::size_t>(i)] == widget.images.normal)
                    return i;
            return -1;
        }

        std::vector<TestCanvas> rightPictures;
        std::vector<TestCanvas> leftPictures;
        // The widgets start with an empty image set; the constructor then gives each one its
        // meter's picture 0 as its normal image.
        skin::Widget rightWidget { rightMeterX, meterY, meterWidth, meterHeight, noPictures, 3 };
        skin::Widget leftWidget { leftMeterX, meterY, meterWidth, meterHeight, noPictures, 3 };
    };

    // The 32-bit level carries the right meter's level in its high 16 bits and the left meter's in
    // its low 16 bits. For 0x0050004F the right half is 0x50 = 80, which gives picture 5, and the
    // left half is 0x4F = 79, which gives picture 4. For 0x00000080 the right half is 0 and the
    // left half is 128, which gives 0 and 5.
    TEST(LevelMeters, EachMeterShowsItsHalfOfTheLevel)
    {
        struct Case {
            std::uint32_t level;
            int right, left;
            std::int32_t rightLevel, leftLevel;
        };
        for (const Case& c : { Case { 0xFFFFFFFFu, 5, 5, 65535, 65535 }, Case { 0x0050004Fu, 5, 4, 80, 79 },
                 Case { 0x00000080u, 0, 5, 0, 128 }, Case { 0x000F0010u, 0, 1, 15, 16 },
                 Case { 0, 0, 0, 0, 0 } }) {
            // A fresh rig for each case makes levelReads count only this case's two update calls.
            MeterRig rig;
            rig.channelLevel = c.level;
            updateRightMeter(&rig.visuals, 0);
            updateLeftMeter(&rig.visuals, 0);
            EXPECT_EQ(rig.shownRight(), c.right) << std::hex << c.level;
            EXPECT_EQ(rig.shownLeft(), c.left) << std::hex << c.level;
            EXPECT_EQ(rig.visuals.rightLevel, c.rightLevel);
            EXPECT_EQ(rig.visuals.leftLevel, c.leftLevel);
            // The record keeps the raw 32-bit value as well as the two halves taken from it.
            EXPECT_EQ(rig.visuals.level, c.level);
            // Each update call reads the level hook exactly once, even though the two meters share
            // one level.
            EXPECT_EQ(rig.levelReads, 2);
        }
    }

    // The first pair of updates runs at full level and reads the hook twice. After hidden mode is
    // switched on, both meters fall back to picture 0 while levelReads stays at 2. The stored
    // values also keep 0xFFFFFFFF and 65535, not the 0 the hook would now return.
    TEST(LevelMeters, HiddenModeShowsTheUnlitPictureWithoutAskingForTheLevel)
    {
        MeterRig rig;
        rig.channelLevel = 0xFFFFFFFFu;
        updateRightMeter(&rig.visuals, 0);
        updateLeftMeter(&rig.visuals, 0);
        rig.hidden = true;
        // Picture 0 would also follow from a level of 0. So it is the unchanged read count and
        // stored levels below that show the hook went unread.
        rig.channelLevel = 0;
        updateRightMeter(&rig.visuals, 0);
        updateLeftMeter(&rig.visuals, 0);
        EXPECT_EQ(rig.shownRight(), 0);
        EXPECT_EQ(rig.shownLeft(), 0);
        EXPECT_EQ(rig.levelReads, 2);
        EXPECT_EQ(rig.visuals.level, 0xFFFFFFFFu);
        EXPECT_EQ(rig.visuals.rightLevel, 65535);
    }

    // Both halves of each level are equal, so the two widgets must agree at every step. 0 leaves
    // picture 0 in place (clean). 0x20 = 32 moves to picture 2 (dirty). 0x2F = 47 changes the
    // level but stays on picture 2 (clean). 0x30 = 48 moves to 3 (dirty). The final 0 moves back
    // to 0 (dirty).
    TEST(LevelMeters, WidgetIsMarkedDirtyOnlyWhenItsPictureChanges)
    {
        MeterRig rig;
        struct Step {
            std::uint32_t level;
            bool dirty;
        };
        for (const Step& step : { Step { 0, false }, Step { 0x00200020, true }, Step { 0x002F002F, false },
                 Step { 0x00300030, true }, Step { 0, true } }) {
            // Clearing the flags before each step makes each expectation reflect only that step's
            // updates.
            rig.rightWidget.dirty = false;
            rig.leftWidget.dirty = false;
            rig.channelLevel = step.level;
            updateRightMeter(&rig.visuals, 0);
            updateLeftMeter(&rig.visuals, 0);
            EXPECT_EQ(rig.rightWidget.dirty, step.dirty) << std::hex << step.level;
            EXPECT_EQ(rig.leftWidget.dirty, step.dirty) << std::hex << step.level;
        }
        // These calls pass a null record and finish the test; the test passes as long as they
        // return.
        updateRightMeter(nullptr, 0);
        updateLeftMeter(nullptr, 0);
    }

    // A skin whose pixel (x, y) has colour bytes (x, y, x + y) (blue-first) and
    // alpha 255, except that pixels with (x + y) divisible by 5 have alpha 254.
    TestCanvas skinFixture()
    {
        // Sums above 255 wrap when cast to bytes. The composition test casts its expected values
        // the same way, so both sides agree past 255.
        TestCanvas skin(skinWidth, skinHeight);
        for (int y = 0; y < skinHeight; ++y)
            for (int x = 0; x < skinWidth; ++x)
                skin.set(x, y,
                    { static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>(x + y),
                        static_cast<std::uint8_t>((x + y) % 5 == 0 ? 254 : 255) });
        return skin;
    }

    // Lit picture i has colour bytes (i, x, y) at (x, y), so a mirror shows in byte 1.
    void paintLitPictures(std::vector<TestCanvas>& pictures)
    {
        // Picture 0 is painted as well; composition then overwrites it with the skin, which the
        // next test checks pixel by pixel.
        for (int i = 0; i < meterPictureCount; ++i)
            for (int y = 0; y < meterHeight; ++y)
                for (int x = 0; x < meterWidth; ++x)
                    pictures[static_cast<std::size_t>(i)].set(x, y,
                        { static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(x),
                            static_cast<std::uint8_t>(y), 255 });
    }

    // After composition, picture 0 holds the skin under the meter with its three colour bytes in
    // reverse order. Every picture gets the same alpha: 255 only where the skin pixel was fully
    // opaque and lies inside the meter's outline, and 0 everywhere else. The lit pictures keep
    // their own colours.
    TEST(MeterComposition, UnlitPictureIsTheSkinAndAllSixShareItsOutline)
    {
        // The left meter's lit pictures are mirrored; its outline is not.
        struct Case {
            const char* name;
            // The composers report 1 when they composed the meter; the next test shows they report
            // 0 when they could not.
            int (*compose)(MeterPictures&, const std::uint8_t*);
            int meterX;
            bool mirrored;
            bool (*insideOutline)(int x, int y);
        };
        // Each lambda states the test's expectation of where each meter's outline lies, in meter
        // coordinates. For the right meter it is the top-left area with y below 30 and x below 50.
        // For the left meter it is everything from x 3 and y 3 onward.
        const Case cases[] = {
            { "right", composeRightMeter, rightMeterX, false, [](int x, int y) { return y < 30 && x < 50; } },
            { "left", composeLeftMeter, leftMeterX, true, [](int x, int y) { return y >= 3 && x >= 3; } },
        };
        for (const Case& c : cases) {
            MeterRig rig;
            TestCanvas skin = skinFixture();
            // Canvases and picture slots are chosen for the same meter, so the checks read exactly
            // what composition wrote.
            std::vector<TestCanvas>& canvases = c.mirrored ? rig.leftPictures : rig.rightPictures;
            MeterPictures& pictures
                = c.mirrored ? rig.visuals.leftMeter.pictures : rig.visuals.rightMeter.pictures;
            // The lit pictures are painted before composing, so that mirroring and masking show up
            // in their bytes.
            paintLitPictures(canvases);
            ASSERT_EQ(c.compose(pictures, skin.pixels()), 1) << c.name;
            for (int y = 0; y < meterHeight; ++y) {
                for (int x = 0; x < meterWidth; ++x) {
                    const int skinX = c.meterX + x, skinY = meterY + y;
                    // A skin pixel whose alpha is 254, which happens where skinX + skinY is
                    // divisible by 5, counts as outside even inside the outline. Only a full 255
                    // passes.
                    const auto alpha = static_cast<std::uint8_t>(
                        (skinX + skinY) % 5 != 0 && c.insideOutline(x, y) ? 255 : 0);
                    // The skin pixel (x, y, x + y), read in the other byte order, is expected here
                    // as (x + y, y, x).
                    ASSERT_EQ(canvases[0].at(x, y),
                        Colour({ static_cast<std::uint8_t>(skinX + skinY), static_cast<std::uint8_t>(skinY),
                            static_cast<std::uint8_t>(skinX), alpha }))
                        << c.name << " at " << x << "," << y;
                    // Byte 1 of a lit picture holds the column it was painted at. The left meter's
                    // picture at x should therefore show column meterWidth - 1 - x: for example,
                    // column meterWidth - 1 at x = 0. The alpha mask is compared at x itself,
                    // unmirrored.
                    const int sourceX = c.mirrored ? meterWidth - 1 - x : x;
                    for (int i = 1; i < meterPictureCount; ++i)
                        ASSERT_EQ(canvases[static_cast<std::size_t>(i)].at(x, y),
                            Colour({ static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(sourceX),
                                static_cast<std::uint8_t>(y), alpha }))
                            << c.name << " picture " << i << " at " << x << "," << y;
                }
            }
        }
    }

    // A missing lit or unlit picture, or a missing skin, makes the composers report 0. None of the
    // canvases may change in that case.
    TEST(MeterComposition, AMissingPictureOrSkinLeavesTheMeterOut)
    {
        MeterRig rig;
        TestCanvas skin = skinFixture();
        paintLitPictures(rig.leftPictures);
        paintLitPictures(rig.rightPictures);
        // Copies of the slot arrays are nulled, leaving the rig's own slots pointing at intact
        // canvases.
        MeterPictures left = rig.visuals.leftMeter.pictures;
        left[4] = nullptr;
        MeterPictures right = rig.visuals.rightMeter.pictures;
        right[0] = nullptr;
        EXPECT_EQ(composeLeftMeter(left, skin.pixels()), 0);
        EXPECT_EQ(composeRightMeter(right, skin.pixels()), 0);
        EXPECT_EQ(composeRightMeter(rig.visuals.rightMeter.pictures, nullptr), 0);
        // Nothing was mirrored or masked.
        EXPECT_EQ(rig.leftPictures[1].at(0, 0), Colour({ 1, 0, 0, 255 }));
        // Pixel (51, 31) lies outside the right outline, so masking would have zeroed its alpha.
        // Pixel (0, 0) of the left picture would have taken column meterWidth - 1 if it had been
        // mirrored.
        EXPECT_EQ(rig.rightPictures[1].at(51, 31), Colour({ 1, 51, 31, 255 }));
    }

    // Drawing a meter picture the widget's way: only pixels of alpha 255
    // reach the skin (colours compared as they are, the byte order aside).
    void drawOpaque(std::vector<Colour>& skin, const TestCanvas& picture, const platform::Rectangle& part)
    {
        // The skin buffer is one meter wide, with row stride meterWidth. A rectangle with left >=
        // right or top >= bottom draws nothing.
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                if (picture.at(x, y)[3] == 255)
                    skin[static_cast<std::size_t>(y * meterWidth + x)] = picture.at(x, y);
    }

    // Whatever the skin held before, drawing the new picture only within the
    // measured part over a skin that shows the old one leaves what drawing
    // it whole leaves: pictures that share pixels, pixels not opaque in one
    // of them (with the colour the other shows opaque), equal pictures.
    TEST(LevelMeters, MeasuredChangesHoldAllThatASwapOfPicturesChanges)
    {
        // Picture i is lit in columns below 8 * i and dark elsewhere. In the odd-numbered
        // pictures, every third pixel of row 5 holds the lit colour with alpha 0 or 254, so those
        // pixels are never drawn.
        MeterRig rig;
        const Colour lit = { 250, 220, 40, 255 };
        for (int index = 0; index < meterPictureCount; ++index) {
            TestCanvas& picture = rig.rightPictures[static_cast<std::size_t>(index)];
            for (int y = 0; y < meterHeight; ++y)
                for (int x = 0; x < meterWidth; ++x)
                    picture.set(x, y, x < 8 * index ? lit : Colour { 30, 60, 90, 255 });
            // Pixels that some pictures do not draw, in the lit colour.
            if (index % 2 == 1)
                for (int x = 0; x < meterWidth; x += 3)
                    picture.set(
                        x, 5, { lit[0], lit[1], lit[2], static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 254) });
        }
        // Picture 5 the same as picture 4: nothing to draw between them.
        for (int y = 0; y < meterHeight; ++y)
            for (int x = 0; x < meterWidth; ++x)
                rig.rightPictures[5].set(x, y, rig.rightPictures[4].at(x, y));
        // Measuring runs only once every canvas is painted, since it reads the pictures through
        // the meter's slots.
        measurePictureChanges(rig.visuals.rightMeter);
        ASSERT_TRUE(rig.visuals.rightMeter.changesMeasured);
        const platform::Rectangle whole { 0, 0, meterWidth, meterHeight };
        for (std::size_t from = 0; from < meterPictureCount; ++from) {
            for (std::size_t to = 0; to < meterPictureCount; ++to) {
                // One background is distinct, and one equals the lit colour. The second is needed
                // because an undrawn pixel can then look lit, and the measured rectangle still has
                // to cover every pixel whose result differs.
                for (const Colour& beneath : { Colour { 1, 2, 3, 255 }, lit }) {
                    std::vector<Colour> skin(static_cast<std::size_t>(meterWidth) * meterHeight, beneath);
                    // Both buffers first show the from picture drawn whole. One then receives the
                    // to picture whole and the other only its measured rectangle, and the two must
                    // end up equal.
                    drawOpaque(skin, rig.rightPictures[from], whole);
                    std::vector<Colour> partly = skin;
                    drawOpaque(skin, rig.rightPictures[to], whole);
                    drawOpaque(partly, rig.rightPictures[to], rig.visuals.rightMeter.changes[from][to]);
                    EXPECT_EQ(skin, partly) << from << " to " << to;
                }
            }
        }
        // Pictures 4 and 5 are identical, so their change rectangle must be empty.
        const platform::Rectangle& none = rig.visuals.rightMeter.changes[4][5];
        EXPECT_TRUE(none.left >= none.right || none.top >= none.bottom);

        // A missing picture: nothing measured, every change draws whole.
        rig.visuals.rightMeter.pictures[2] = nullptr;
        measurePictureChanges(rig.visuals.rightMeter);
        EXPECT_FALSE(rig.visuals.rightMeter.changesMeasured);
    }

} // namespace
} // namespace visuals
