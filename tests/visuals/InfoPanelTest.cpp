// The information panel's frame: scroll timing and wrap, the strip and its edge
// fade, the figure's offset and frame, the title mask and the two names.
#include "visuals/InfoPanel.h"

#include "PanelRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace visuals {
namespace {

    using testing::backColour;
    using testing::Colour;
    using testing::frameColour;
    using testing::glyphDrawnAt;
    using testing::nameColour;
    using testing::PanelRig;
    using testing::TestCanvas;

    constexpr Colour stripColour = { 20, 41, 53, 255 };

    TEST(ScrollCursor, WrapsWithThePeriodAndTheSignOfThePosition)
    {
        struct Case {
            std::int32_t position, textWidth, cursor;
        };
        // Period for a 70-pixel text: 215 + 70 + 7 = 292.
        for (const Case& c :
            { Case { 0, 70, 222 }, Case { 24, 70, 198 }, Case { 291, 70, -69 }, Case { 292, 70, 222 },
                Case { 300, 70, 214 }, Case { -5, 70, 227 }, Case { -300, 70, 230 }, Case { 5, 0, 217 } })
            EXPECT_EQ(scrollCursorX(c.position, c.textWidth), c.cursor) << c.position;
    }

    TEST(InfoPanelScroll, FollowsTheClockWithTheSinglePrecisionFactor)
    {
        PanelRig rig;
        rig.setScrollText("MMMM");
        struct Step {
            std::uint32_t time;
            std::int32_t position;
        };
        // 600 ms × 0.04f stays just below 24 pixels.
        for (const Step& step : { Step { 1000, 0 }, Step { 1600, 23 }, Step { 1601, 24 }, Step { 26000, 999 },
                 Step { 500, -19 } }) {
            rig.frameAt(step.time);
            EXPECT_EQ(rig.visuals.panel.scrollPosition, step.position) << step.time;
            EXPECT_EQ(rig.visuals.scrollText.scrollOffset, step.position) << step.time;
        }
    }

    TEST(InfoPanelScroll, FirstCharacterAppearsAtColumn206AfterSixHundredMilliseconds)
    {
        PanelRig rig;
        rig.setScrollText("MMMM");
        rig.frameAt(5000);
        for (int y = 0; y < stripHeight; ++y)
            for (int x = 7; x <= 206; ++x)
                ASSERT_EQ(rig.strip.at(x, y), stripColour) << x << "," << y;
        rig.frameAt(5600);
        EXPECT_EQ(rig.strip.countPixels({ 255, 255, 255, 255 }), 0);
        rig.frameAt(5601);
        EXPECT_EQ(rig.strip.at(206, 5), Colour({ 255, 255, 255, 255 }));
    }

    TEST(InfoPanelScroll, EdgeColumnsAreTransparentAndTheLastKeepsTheStripColour)
    {
        PanelRig rig;
        rig.setScrollText(std::string(40, 'M'));
        rig.frameAt(0);
        rig.frameAt(7500); // the text covers the whole strip
        int visibleText = 0;
        for (int y = 0; y < stripHeight; ++y) {
            for (int x = 0; x < stripWidth; ++x) {
                const Colour pixel = rig.strip.at(x, y);
                if (x <= 6 || (x >= 207 && x <= 213))
                    EXPECT_EQ(pixel[3], 0) << x << "," << y;
                else if (x == 214)
                    EXPECT_EQ(pixel, stripColour) << y;
                else
                    EXPECT_EQ(pixel[3], 255) << x << "," << y;
                if (x >= 7 && x <= 206 && pixel == Colour({ 255, 255, 255, 255 }))
                    ++visibleText;
            }
        }
        EXPECT_GT(visibleText, 0);
        EXPECT_TRUE(rig.stripWidget.dirty);
    }

    TEST(InfoPanelScroll, ComposersBeginningWithXPushTheScrollWithTheLevel)
    {
        for (const char* composer : { "Xymox", "xeno" }) {
            PanelRig rig;
            rig.tune.composer = composer;
            rig.visuals.level = 0x00500050; // 80 on both channels
            const double push = 0x00500050 * 0.000001;
            rig.frameAt(0);
            EXPECT_EQ(rig.visuals.panel.scrollPosition, 5) << composer; // trunc(0 + push)
            rig.frameAt(1000);
            EXPECT_EQ(rig.visuals.panel.scrollPosition, 20) << composer; // trunc(10 + 2 push)
            EXPECT_EQ(rig.visuals.scrollText.scrollOffset, 0) << composer;
            EXPECT_DOUBLE_EQ(rig.visuals.panel.driftBase, -2 * push);
            EXPECT_DOUBLE_EQ(rig.visuals.panel.scrollBase, -2 * push + 2 * static_cast<double>(0.1f));

            // Back to a clock-only tune: the scroll resumes shifted by what the frames added.
            rig.tune.composer = "Ozone";
            rig.frameAt(2000);
            EXPECT_EQ(rig.visuals.panel.scrollPosition, 90) << composer; // trunc(2000 × 0.04f + 2 push - 0.2)
            EXPECT_EQ(rig.visuals.scrollText.scrollOffset, 90) << composer;
        }
    }

    TEST(InfoPanelScroll, LevelDrivenScrollStartsFromTheLastOffsetAndCreepsInSilence)
    {
        PanelRig rig;
        rig.frameAt(0);
        rig.frameAt(3000);
        EXPECT_EQ(rig.visuals.scrollText.scrollOffset, 119);
        rig.tune.composer = "X-Ray";
        for (std::uint32_t time : { 3000u, 4000u, 8000u }) {
            rig.frameAt(time);
            EXPECT_EQ(rig.visuals.panel.scrollPosition, 119 + static_cast<std::int32_t>(time / 100)) << time;
        }
    }

    TEST(InfoPanelScroll, HiddenModeAlwaysUsesTheClockOnlyTiming)
    {
        PanelRig rig;
        rig.tune.composer = "Xymox";
        rig.visuals.level = 0x00500050;
        rig.hidden = true;
        rig.frameAt(0);
        rig.frameAt(1601);
        EXPECT_EQ(rig.visuals.panel.scrollPosition, 64);
        EXPECT_EQ(rig.visuals.scrollText.scrollOffset, 64);
        EXPECT_DOUBLE_EQ(rig.visuals.panel.driftBase, 0.0);
    }

    // A strip moved on from the one shown holds what a strip drawn whole
    // holds, colour and alpha: for steps of one pixel and of many (up to
    // and past the width of the text area), across a wrap of the scroll and
    // with characters that are not drawn (tab, line feed, a byte without a
    // glyph) coming in at the right and going out at the left.
    TEST(InfoPanelScroll, AStripMovedOnHoldsWhatAWholeDrawingHolds)
    {
        PanelRig rig;
        PanelRig full;
        full.visuals.panel.redrawEveryFrame = true;
        const std::string text = "MOVE\tON\nA FEW PIXELS \x80 AT A TIME, THEN MANY. ";
        rig.setScrollText(text);
        full.setScrollText(text);
        const int period = stripWidth + rig.visuals.scrollText.width + 7;
        // Steps in pixels of scroll (25 ms each): many small ones, then the
        // larger ones, each followed by small ones again.
        std::vector<int> steps(40, 1);
        for (const int large :
            { 2, 6, 7, 8, 9, 15, 16, 100, 199, 200, 201, 214, 250, period - 3, period + 5 }) {
            steps.push_back(large);
            steps.insert(steps.end(), 12, 1);
        }
        std::uint32_t time = 1000;
        int shifts = 0;
        for (const int step : steps) {
            const std::int32_t before
                = rig.visuals.panel.stripDrawn ? rig.visuals.panel.stripDrawn->cursorX : 0;
            time += static_cast<std::uint32_t>(step * 25);
            rig.frameAt(time);
            full.frameAt(time);
            ASSERT_EQ(rig.visuals.panel.scrollPosition, full.visuals.panel.scrollPosition);
            const std::int32_t after = rig.visuals.panel.stripDrawn->cursorX;
            shifts += after < before && before - after < 200 ? 1 : 0;
            int differing = 0;
            for (int y = 0; y < stripHeight; ++y)
                for (int x = 0; x < stripWidth; ++x)
                    differing += rig.strip.at(x, y) != full.strip.at(x, y) ? 1 : 0;
            ASSERT_EQ(differing, 0) << "a step of " << step << " to position "
                                    << full.visuals.panel.scrollPosition;
            EXPECT_EQ(rig.visuals.font.textCursorX, 0);
            EXPECT_EQ(rig.visuals.font.textCursorY, 0);
        }
        EXPECT_GT(shifts, 150); // most steps moved the strip on
    }

    TEST(Figure, OffsetSwingsBetweenTheEdges)
    {
        struct Case {
            std::int32_t clock, offset;
        };
        for (const Case& c :
            { Case { 0, 136 }, Case { 10, 120 }, Case { 157, -14 }, Case { -157, -14 }, Case { 314, 135 } })
            EXPECT_EQ(figureOffsetAt(c.clock), c.offset) << c.clock;
    }

    TEST(Figure, FrameFollowsTheOffsetInStepsOfTen)
    {
        struct Case {
            std::int32_t offset;
            int frame;
        };
        for (const Case& c :
            { Case { 136, 6 }, Case { 0, 1 }, Case { 9, 1 }, Case { 10, 2 }, Case { 69, 7 }, Case { 70, 0 },
                Case { 80, 1 }, Case { -1, 1 }, Case { -9, 1 }, Case { -10, 0 }, Case { -15, 0 } })
            EXPECT_EQ(figureFrameIndex(c.offset), c.frame) << c.offset;
    }

    constexpr Colour titleInk = { 250, 251, 252, 255 };

    // A panel full of "title" with the figure of frame 3 masked in at offset h.
    TestCanvas maskedPanel(PanelRig& rig, std::int32_t h)
    {
        TestCanvas panel(panelWidth, panelHeight, titleInk);
        rig.frames[3].set(5, 7, { 1, 1, 1, 0 }); // one transparent figure pixel
        maskFigureAndTitle(panel.pixels(), rig.back.pixels(), rig.frames[3].pixels(), h);
        return panel;
    }

    TEST(FigureAndTitleMask, OnePassHidesTheTitleRightOfTheFigure)
    {
        const Colour figure = { 3, 103, 200, 255 }; // colour bytes as stored, the panel's alpha
        const Colour background = { 60, 70, 80, 255 };
        struct Probe {
            std::int32_t h;
            int x, y;
            Colour expected;
        };
        const Probe probes[] = {
            { 20, 20, 5, figure }, // frame column 0
            { 20, 58, 5, figure }, // frame column 38
            { 20, 59, 5, titleInk }, // right of the figure, composer rows are never masked
            { 20, 19, 5, titleInk },
            { 20, 100, 5, titleInk },
            { 20, 45, 30, figure }, // x = 25 = h + 25: not masked
            { 20, 46, 30, background }, // x = 26: the figure pixel is masked again when the pass gets there
            { 20, 100, 30, background },
            { 20, 10, 30, titleInk },
            { 20, 25, 7, titleInk }, // transparent figure pixel
            { 0, 0, 5, titleInk }, // column 0 never receives a figure pixel
            { 0, 1, 5, figure },
            { 0, 25, 30, figure },
            { 0, 26, 30, figure }, // with h = 0 the figure pixel follows the mask of its own column
            { 0, 39, 30, background },
            { -10, 0, 5, titleInk },
            { -10, 1, 5, figure },
            { -10, 16, 30, figure }, // put after the pass has masked that column
            { -10, 28, 30, figure },
            { -10, 29, 30, background },
            { 136, 135, 5, titleInk },
            { 136, 136, 5, figure },
            { 136, 155, 30, figure },
            { -15, 23, 44, figure },
        };
        for (const Probe& probe : probes) {
            PanelRig rig;
            const TestCanvas panel = maskedPanel(rig, probe.h);
            EXPECT_EQ(panel.at(probe.x, probe.y), probe.expected)
                << "h " << probe.h << " at " << probe.x << "," << probe.y;
        }
    }

    // The rule as one pass over the pixels, column by column, for comparison.
    void maskInOnePass(TestCanvas& panel, TestCanvas& background, TestCanvas& frame, std::int64_t h)
    {
        for (int y = 0; y < panelHeight; ++y) {
            for (int x = 0; x < panelWidth; ++x) {
                if (y >= 21 && x > h + 25) {
                    const Colour back = background.at(x, y);
                    panel.set(x, y, { back[0], back[1], back[2], panel.at(x, y)[3] });
                }
                if (x < figureWidth && 0 < x + h && x + h < panelWidth && frame.at(x, y)[3] != 0) {
                    const Colour figure = frame.at(x, y);
                    const int column = static_cast<int>(x + h);
                    panel.set(column, y, { figure[0], figure[1], figure[2], panel.at(column, y)[3] });
                }
            }
        }
    }

    TEST(FigureAndTitleMask, MatchesTheOnePassRuleForEveryOffset)
    {
        // Distinct colours everywhere, so any pixel written in the wrong order shows.
        const auto patterned = [](int width, int height, int seed) {
            TestCanvas canvas(width, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const auto value = static_cast<std::uint8_t>(x * 7 + y * 13 + seed);
                    const std::uint8_t alpha
                        = (x + y + seed) % 5 == 0 ? 0 : static_cast<std::uint8_t>(value | 1);
                    canvas.set(x, y,
                        { value, static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(y), alpha });
                }
            }
            return canvas;
        };
        TestCanvas background = patterned(panelWidth, panelHeight, 40);
        TestCanvas frame = patterned(figureWidth, figureHeight, 90);
        const TestCanvas before = patterned(panelWidth, panelHeight, 3);
        // Column bands: the whole panel, then parts as a moving figure
        // redraws them; columns outside a band are left as they were.
        struct Band {
            int first;
            int end;
        };
        const Band bands[] = { { 0, panelWidth }, { 0, 40 }, { 30, 90 }, { 100, panelWidth }, { 70, 71 },
            { -20, 10 }, { 150, 400 }, { 50, 50 } };
        // The form this processor runs and the plain one.
        using Mask
            = void (*)(resources::Pixmap, resources::Pixmap, resources::Pixmap, std::int32_t, int, int);
        for (const Mask mask : { Mask { maskFigureAndTitle }, Mask { maskFigureAndTitlePlain } })
            for (std::int32_t h = -60; h <= 200; ++h) {
                TestCanvas expected = before;
                maskInOnePass(expected, background, frame, h);
                for (const Band& band : bands) {
                    TestCanvas panel = before;
                    if (band.first == 0 && band.end == panelWidth && mask == maskFigureAndTitle)
                        maskFigureAndTitle(panel.pixels(), background.pixels(), frame.pixels(), h);
                    else
                        mask(panel.pixels(), background.pixels(), frame.pixels(), h, band.first, band.end);
                    int differing = 0;
                    for (int y = 0; y < panelHeight; ++y) {
                        for (int x = 0; x < panelWidth; ++x) {
                            const bool inside = x >= band.first && x < band.end;
                            differing += panel.samePixel(inside ? expected : before, x, y) ? 0 : 1;
                        }
                    }
                    ASSERT_EQ(differing, 0) << "offset " << h << ", columns " << band.first << " to "
                                            << band.end << (mask == maskFigureAndTitle ? "" : ", plain");
                    ASSERT_TRUE(panel.guardsIntact()) << "offset " << h;
                }
            }
    }

    TEST(FigureAndTitleMask, UsesOnlyTheTopFortyFiveRowsAndStaysInside)
    {
        for (std::int32_t h : { -15, 0, 60, 136, -1000, 1000 }) {
            PanelRig rig;
            const TestCanvas panel = maskedPanel(rig, h);
            EXPECT_EQ(panel.countPixels({ 7, 7, 7, 255 }), 0) << h;
            EXPECT_TRUE(panel.guardsIntact()) << h;
        }
    }

    TEST(FigureAndTitleMask, MissingPicturesLeaveTheirPartOut)
    {
        PanelRig rig;
        TestCanvas panel(panelWidth, panelHeight, titleInk);
        maskFigureAndTitle(panel.pixels(), nullptr, rig.frames[0].pixels(), 20);
        EXPECT_EQ(panel.at(100, 30), titleInk);
        EXPECT_EQ(panel.at(20, 5), Colour({ 0, 100, 200, 255 }));
        maskFigureAndTitle(panel.pixels(), rig.back.pixels(), nullptr, 20);
        EXPECT_EQ(panel.at(100, 30), Colour({ 60, 70, 80, 255 }));
        maskFigureAndTitle(nullptr, rig.back.pixels(), rig.frames[0].pixels(), 20);
    }

    TEST(InfoPanelFrame, DrawsComposerTitleAndTheFigureFrameOfTheOffset)
    {
        PanelRig rig;
        rig.tune.composer = "Composer";
        rig.tune.title = "100%s";
        rig.panelWidget.dirty = false;
        rig.frameAt(1000); // first frame: figure clock 0, offset 136, frame 6
        EXPECT_EQ(rig.visuals.panel.figureOffset, 136);
        EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 7, 0, 'C', nameColour));
        EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 56, 0, 'R', nameColour));
        // Names are plain text: the title's "%s" is drawn, not interpreted.
        EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 28, 24, '%', nameColour));
        EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 35, 24, 'S', nameColour));
        const Colour frame6 = frameColour(6);
        EXPECT_EQ(rig.panelPixels.at(140, 20), Colour({ frame6[0], frame6[1], frame6[2], 255 }));
        EXPECT_EQ(rig.panelPixels.at(100, 40), Colour({ 60, 70, 80, 255 }));
        EXPECT_TRUE(rig.panelWidget.dirty);
        EXPECT_EQ(rig.visuals.font.textCursorX, 0);
        EXPECT_EQ(rig.visuals.font.textCursorY, 0);
        EXPECT_TRUE(rig.panelPixels.guardsIntact());
    }

    TEST(InfoPanelFrame, EachFrameStartsFromTheBackground)
    {
        PanelRig rig;
        rig.tune.composer = "WWWWWWWWWWWWWWWWWWWW";
        rig.frameAt(0);
        rig.tune.composer = "I";
        rig.frameAt(10);
        EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 7, 0, 'I', nameColour));
        EXPECT_EQ(rig.panelPixels.at(80, 5), Colour({ 60, 70, 80, 255 }));
    }

    TEST(InfoPanelFrame, AMovingFigureRewritesOnlyTheColumnsItLeavesAndReaches)
    {
        // Two panels over the same frames: one drawn only where things change,
        // one rebuilt every frame. Their pixels stay the same; the first
        // reports only the figure's columns as rewritten.
        PanelRig rig;
        PanelRig full;
        full.visuals.panel.redrawEveryFrame = true;
        std::int32_t shown = 0;
        int partialFrames = 0;
        for (std::uint32_t time = 1000; time < 9000; time += 10) {
            if (time == 5000) {
                rig.tune.title = "Another title";
                full.tune.title = "Another title";
            }
            rig.frameAt(time);
            full.frameAt(time);
            int differing = 0;
            for (int y = 0; y < panelHeight; ++y)
                for (int x = 0; x < panelWidth; ++x)
                    differing += rig.panelPixels.at(x, y) != full.panelPixels.at(x, y) ? 1 : 0;
            ASSERT_EQ(differing, 0) << "at " << time;
            const std::int32_t offset = rig.visuals.panel.figureOffset;
            const platform::Rectangle part = rig.panelWidget.rewrittenPart;
            if (time > 1000 && time != 5000 && offset != shown) {
                ++partialFrames;
                EXPECT_TRUE(rig.panelWidget.pictureRewritten) << "at " << time;
                EXPECT_EQ(part.left, std::max(0, std::min(shown, offset))) << "at " << time;
                EXPECT_EQ(part.right, std::min(panelWidth, std::max(shown, offset) + figureWidth))
                    << "at " << time;
                EXPECT_EQ(part.top, 0);
                EXPECT_EQ(part.bottom, panelHeight);
            }
            if (time == 5000)
                EXPECT_EQ(part, platform::Rectangle {}) << "a new title rewrites everything";
            shown = offset;
            rig.panelWidget.pictureRewritten = false; // as a render leaves it
            rig.panelWidget.rewrittenPart = {};
        }
        EXPECT_GT(partialFrames, 100);
    }

    TEST(InfoPanelFrame, MissingPicturesAndTuneDrawWhatIsLeft)
    {
        PanelRig rig;
        rig.setScrollText("ABC");
        rig.visuals.panel.stripPixmap = nullptr;
        rig.visuals.panel.backPicture = nullptr;
        rig.visuals.panel.figureFrames = {};
        rig.visuals.hooks.currentTune = [] { return static_cast<const music::TuneEntry*>(nullptr); };
        rig.frameAt(100);
        rig.frameAt(900);
        EXPECT_EQ(rig.panelPixels.at(80, 40), Colour({ 0, 0, 0, 255 })); // no background: black
        EXPECT_TRUE(rig.panelWidget.dirty);
        EXPECT_EQ(rig.visuals.font.textCursorX, 0);
        updateInfoPanel(nullptr, 0);
    }

} // namespace
} // namespace visuals
