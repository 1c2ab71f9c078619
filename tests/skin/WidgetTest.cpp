// Widget render: the state machine and event order as tables of steps, the
// hit test edges and the drawing rules.
#include "SkinFixture.h"
#include "support/FakeWindowSystem.h"

#include "skin/SkinWindow.h"
#include "skin/Widget.h"

#include <gtest/gtest.h>

namespace skintest {
namespace {

    // The skin is 20×20 and the widget covers 4×4 starting at (5, 5). In the tables below, pointer
    // column 5 and row 5 are outside the widget, and so is column 9 (widgetX + widgetSize). The
    // widget's picture pixel (0, 0) is drawn on skin pixel (5, 5).
    constexpr int skinSize = 20;
    constexpr int widgetX = 5;
    constexpr int widgetY = 5;
    constexpr int widgetSize = 4;

    // One render: the window's pointer and button flags, then what must follow.
    struct Step {
        int pointerX;
        int pointerY;
        int leftDown;
        int leftReleased;
        // Space-separated events that the recorder must hold after this one render. The recorder
        // is cleared first. Every shown step starts with 7, the per-frame event.
        const char* events;
        // The widget's state after the render: 0 normal, 1 pressed, 2 hovered, matching the named
        // constants used in the TEST_F cases.
        int state;
        // The value render must return. A state change alone is not enough: it is 0 when nothing
        // was reported as changed.
        int result;
    };

    // One table row of the suite. name becomes the test name through the lambda after the values,
    // and kind is passed straight to the Widget constructor.
    struct Sequence {
        const char* name;
        int kind;
        std::vector<Step> steps;
    };

    class WidgetTest : public ::testing::TestWithParam<Sequence> {
    protected:
        // Members are built in declaration order, so system and all four pictures exist before
        // window takes skin.data(). skin must never be resized afterwards, or the window's pointer
        // would dangle.
        WidgetTest()
            : skin(solidPicture(skinSize, skinSize, 1, 2, 3, 255))
            , normal(solidPicture(widgetSize, widgetSize, 200, 0, 0, 255))
            , pressed(solidPicture(widgetSize, widgetSize, 0, 200, 0, 255))
            , hover(solidPicture(widgetSize, widgetSize, 0, 0, 200, 255))
            , window(system, 0, 0, skinSize, skinSize, skin.data(), nullptr)
        {
            // Widget pixel (2, 2) is transparent; (3, 1) has alpha 254.
            setAlpha(normal, widgetSize, 2, 2, 0);
            // These two edits make the transparent spot at (7, 7) and the alpha-254 spot at (8, 6)
            // used by the tables. The pressed and hover pictures stay fully opaque.
            setAlpha(normal, widgetSize, 3, 1, 254);
        }

        // The order is normal, pressed, hover, which is the order the no-hover case relies on when
        // it passes nullptr third.
        resources::ImageSet images() { return { normal.data(), pressed.data(), hover.data() }; }

        // Each step runs exactly one forced render after setting the window flags. The step's
        // expectations check only what that render produced.
        void play(skin::Widget& widget, const std::vector<Step>& steps)
        {
            EventRecorder recorder;
            recordAllEvents(widget, recorder);
            for (std::size_t index = 0; index < steps.size(); ++index) {
                const Step& step = steps[index];
                window.pointerX = step.pointerX;
                window.pointerY = step.pointerY;
                window.leftButtonDown = step.leftDown;
                window.leftButtonReleased = step.leftReleased;
                // Without this clear, events from earlier steps would pile up and every string
                // after the first step would mismatch.
                recorder.events.clear();
                const int result = widget.render(window, true);
                // Placed before the expectations so that any failure names the step's index in the
                // table.
                SCOPED_TRACE("step " + std::to_string(index));
                EXPECT_EQ(recorder.events, step.events);
                EXPECT_EQ(widget.state, step.state);
                EXPECT_EQ(result, step.result);
            }
        }

        FakeWindowSystem system;
        std::vector<std::uint8_t> skin;
        std::vector<std::uint8_t> normal;
        std::vector<std::uint8_t> pressed;
        std::vector<std::uint8_t> hover;
        skin::SkinWindow window;
    };

    // One instance per Sequence value. A fresh fixture, and so a freshly painted skin, is built
    // for each instance.
    TEST_P(WidgetTest, RendersTheSequence)
    {
        skin::Widget widget(widgetX, widgetY, widgetSize, widgetSize, images(), GetParam().kind);
        play(widget, GetParam().steps);
    }

    // Opaque spot: (6, 6); transparent spot: (7, 7); alpha 254: (8, 6).
    INSTANTIATE_TEST_SUITE_P(Sequences, WidgetTest,
        ::testing::Values(
            Sequence { "ClickOnButton", 4,
                {
                    { 6, 6, 0, 0, "7 2 1", 2, 1 }, // hover
                    { 6, 6, 0, 0, "7", 2, 0 }, // still hovered: no event
                    { 6, 6, 1, 0, "7 3 1", 1, 1 }, // press
                    { 6, 6, 1, 0, "7 2", 1, 0 }, // held: hover again, press only once
                    { 6, 6, 0, 1, "7 2 4 1", 2, 1 }, // release: one click
                    { 7, 7, 0, 0, "7 1", 0, 1 }, // over a transparent pixel
                    { 6, 6, 0, 0, "7 2 1", 2, 1 }, { 30, 30, 0, 0, "7 1", 0, 1 }, // pointer gone
                } },
            Sequence { "LeftColumnAndTopRowAreOutside", 4,
                {
                    { widgetX, 6, 0, 0, "7", 0, 0 }, { 6, widgetY, 0, 0, "7", 0, 0 },
                    { widgetX + 1, widgetY + 1, 0, 0, "7 2 1", 2, 1 },
                    { widgetX + widgetSize, 6, 0, 0, "7 1", 0, 1 }, // right of the last column
                } },
            Sequence { "Alpha254IsHit", 4, { { 8, 6, 0, 0, "7 2 1", 2, 1 } } },
            Sequence { "PressOverTransparentPixel", 4,
                {
                    { 7, 7, 1, 0, "7", 0, 0 },
                    { 7, 7, 0, 1, "7", 0, 0 },
                } },
            Sequence { "ReleaseOverTransparentPixelOfPressedWidget", 4,
                {
                    { 6, 6, 1, 0, "7 2 3 1", 1, 1 },
                    { 7, 7, 0, 1, "7 1", 0, 0 }, // state 0 and event 1, but no change reported
                } },
            Sequence { "KindOneReturnsToNormalAfterClick", 1,
                {
                    { 6, 6, 1, 0, "7 2 3 1", 1, 1 },
                    { 6, 6, 0, 1, "7 2 4 1", 0, 1 },
                } },
            Sequence { "KindFiveToggles", 5,
                {
                    { 6, 6, 0, 0, "7 2", 0, 0 }, // hover event, but the state stays off
                    { 6, 6, 0, 1, "7 2 4 1", 1, 1 }, // first click: on
                    { 6, 6, 0, 0, "7 2", 1, 0 }, // holds while inside
                    { 7, 7, 0, 0, "7", 1, 0 }, // over a transparent pixel: holds
                    { 6, 6, 0, 1, "7 2 4 1", 0, 1 }, // second click: off
                    { 6, 6, 0, 1, "7 2 4 1", 1, 1 }, { 30, 30, 0, 0, "7 1", 0, 1 }, // outside: back to 0
                } },
            Sequence { "KindFiveReleaseOverTransparentPixel", 5,
                {
                    { 6, 6, 0, 1, "7 2 4 1", 1, 1 },
                    { 7, 7, 0, 1, "7 1", 0, 0 },
                } }),
        [](const ::testing::TestParamInfo<Sequence>& caseInfo) { return std::string(caseInfo.param.name); });

    // Unforced, with dirty false, render only emits the per-frame event and returns 0 while
    // keeping the hovered state. Setting dirty makes it update the state from the outside pointer,
    // return 1 and clear the flag.
    TEST_F(WidgetTest, KindThreeRendersOnlyWhenDirtyOrForced)
    {
        skin::Widget widget(widgetX, widgetY, widgetSize, widgetSize, images(), skin::widgetPicture);
        EventRecorder recorder;
        recordAllEvents(widget, recorder);
        widget.state = skin::widgetHovered;
        widget.dirty = false;
        window.pointerX = 30;
        EXPECT_EQ(widget.render(window, false), 0);
        EXPECT_EQ(recorder.events, "7"); // per-frame event only, state untouched
        EXPECT_EQ(widget.state, skin::widgetHovered);

        widget.dirty = true;
        EXPECT_EQ(widget.render(window, false), 1);
        EXPECT_FALSE(widget.dirty);
        EXPECT_EQ(widget.state, skin::widgetNormal);
    }

    // With the pointer outside, the normal picture is drawn. Its red 200 appears in the skin's
    // third byte, so red and blue trade places. Pixels with alpha 0 or 254 and the column just
    // past the widget keep the skin colour (1, 2, 3).
    TEST_F(WidgetTest, DrawsOnlyFullyOpaquePixelsSwappingRedAndBlue)
    {
        skin::Widget widget(widgetX, widgetY, widgetSize, widgetSize, images(), skin::widgetThreeStateButton);
        window.pointerX = 30;
        widget.render(window, true);
        auto skinPixel = [&](int x, int y) {
            // The skin is row-major with 4 bytes per pixel, so pixel (x, y) starts at (y * 20 + x)
            // * 4.
            const std::uint8_t* pixel = skin.data() + (y * skinSize + x) * 4;
            return std::vector<int> { pixel[0], pixel[1], pixel[2], pixel[3] };
        };
        EXPECT_EQ(skinPixel(widgetX, widgetY), (std::vector<int> { 0, 0, 200, 255 }));
        EXPECT_EQ(skinPixel(widgetX + 2, widgetY + 2), (std::vector<int> { 1, 2, 3, 255 })); // alpha 0
        EXPECT_EQ(skinPixel(widgetX + 3, widgetY + 1), (std::vector<int> { 1, 2, 3, 255 })); // alpha 254
        EXPECT_EQ(skinPixel(widgetX + widgetSize, widgetY), (std::vector<int> { 1, 2, 3, 255 }));
    }

    // A 13-wide widget at x = 340 in a 350-wide window covers columns 340 to 349. Only those 10 of
    // its 13 columns land, and the last one is at column 349. The pointer at -10 keeps the widget
    // unhovered, so the normal picture is used.
    TEST(WidgetClipTest, WidgetPastTheRightEdgeDrawsOnlyWhatFits)
    {
        constexpr int windowWidth = 350;
        constexpr int windowHeight = 2;
        constexpr int widgetWidth = 13;
        FakeWindowSystem system;
        auto skin = solidPicture(windowWidth, windowHeight, 0, 0, 0, 255);
        auto picture = solidPicture(widgetWidth, 1, 9, 9, 9, 255);
        skin::SkinWindow window(system, 0, 0, windowWidth, windowHeight, skin.data(), nullptr);
        skin::Widget widget(
            340, 1, widgetWidth, 1, { picture.data(), nullptr, nullptr }, skin::widgetPicture);
        window.pointerX = -10;
        widget.render(window, true);
        int drawn = 0;
        for (int x = 0; x < windowWidth; ++x)
            drawn += skin[static_cast<std::size_t>((windowWidth + x) * 4)] == 9;
        EXPECT_EQ(drawn, 10);
        EXPECT_EQ(skin[static_cast<std::size_t>((windowWidth + 349) * 4)], 9);
    }

    // With an empty ImageSet, the widget at (6, 6) is neither hit nor drawn. dirty stays true
    // because no render took effect.
    TEST_F(WidgetTest, MissingPicturesDrawNothingAndReportNoChange)
    {
        // No normal picture at all: nothing to hit, nothing to draw.
        skin::Widget empty(widgetX, widgetY, widgetSize, widgetSize, {}, skin::widgetThreeStateButton);
        window.pointerX = 6;
        window.pointerY = 6;
        EXPECT_EQ(empty.render(window, true), 0);
        EXPECT_EQ(empty.state, skin::widgetNormal);
        EXPECT_TRUE(empty.dirty);

        // A hover without a hover picture: state changes, but render reports 0.
        skin::Widget noHover(widgetX, widgetY, widgetSize, widgetSize,
            { normal.data(), pressed.data(), nullptr }, skin::widgetThreeStateButton);
        // The pointer is still at (6, 6) from the case above, so the widget becomes hovered. With
        // no hover picture to draw, render still returns 0.
        EXPECT_EQ(noHover.render(window, true), 0);
        EXPECT_EQ(noHover.state, skin::widgetHovered);
    }

    TEST_F(WidgetTest, DisabledWidgetIsNeitherHitNorDrawn)
    {
        skin::Widget widget(widgetX, widgetY, widgetSize, widgetSize, images(), skin::widgetThreeStateButton);
        widget.enabled = false;
        window.pointerX = 6;
        window.pointerY = 6;
        EXPECT_EQ(widget.render(window, true), 0);
        EXPECT_EQ(widget.state, skin::widgetNormal);
        // Byte 0 of the widget's top-left skin pixel is still the skin's 1, not a value from the
        // normal picture, so nothing was drawn.
        EXPECT_EQ(skin[static_cast<std::size_t>((widgetY * skinSize + widgetX) * 4)], 1);
    }

} // namespace
} // namespace skintest
