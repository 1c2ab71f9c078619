// The hidden screen: the start of the chip tune, the noise, the three moving
// texts, and the click that extracts the tunes once.
#include "visuals/HiddenScreen.h"

#include "PanelRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace visuals {
namespace {

    using testing::Colour;
    using testing::glyphDrawnAt;
    using testing::nameColour;
    using testing::PanelRig;

    constexpr unsigned seed = 1234;
    constexpr int noiseCalls = panelWidth * panelHeight;

    // The colours the three texts get when rand() starts from `seed`.
    std::array<Colour, 3> textColours()
    {
        std::srand(seed);
        for (int i = 0; i < noiseCalls; ++i)
            std::rand();
        std::array<Colour, 3> colours {};
        for (Colour& colour : colours) {
            const auto blue = static_cast<std::uint8_t>(std::rand() & 0xFF);
            const auto red = static_cast<std::uint8_t>(std::rand() & 0xFF);
            colour = { red, 0, blue, 255 };
        }
        return colours;
    }

    void drawWithSeed(PanelRig& rig, std::int32_t figureOffset)
    {
        rig.visuals.panel.figureOffset = figureOffset;
        std::srand(seed);
        drawHiddenScreen(rig.visuals);
    }

    TEST(HiddenScreen, TextsFollowTheFigureOffset)
    {
        struct Drawn {
            int text; // 0, 1, 2
            int character;
            int x;
        };
        struct Case {
            std::int32_t h;
            std::vector<Drawn> drawn;
        };
        const std::string texts[] = { hiddenTitleText, hiddenPressText, hiddenExtractText };
        const int rows[] = { 0, 10, 28 };
        const Case cases[] = {
            // Cursors at 0, 156 and 45: the second text lies wholly right of the panel.
            { 0, { { 0, 0, 7 }, { 0, 11, 84 }, { 2, 0, 52 }, { 2, 13, 143 } } },
            // Cursors at 136, -116 and -91: one character of the first text, none of the second,
            // and the last two of the third.
            { 136, { { 0, 0, 143 }, { 2, 13, 7 }, { 2, 14, 14 } } },
            // Cursors at -15, 186 and 60.
            { -15, { { 0, 3, 13 }, { 0, 11, 69 }, { 2, 0, 67 } } },
            // Cursors at 70, 16 and -25.
            { 70, { { 0, 0, 77 }, { 1, 0, 23 }, { 1, 17 - 1, 135 }, { 2, 4, 10 } } },
        };
        const std::array<Colour, 3> colours = textColours();
        for (const Case& c : cases) {
            PanelRig rig;
            drawWithSeed(rig, c.h);
            for (const Drawn& drawn : c.drawn) {
                const char ch = texts[drawn.text][static_cast<std::size_t>(drawn.character)];
                EXPECT_TRUE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, drawn.x, rows[drawn.text], ch,
                    colours[static_cast<std::size_t>(drawn.text)]))
                    << "h " << c.h << " text " << drawn.text << " char " << drawn.character;
            }
            EXPECT_EQ(rig.visuals.font.textCursorX, 0);
            EXPECT_EQ(rig.visuals.font.textCursorY, 0);
            EXPECT_TRUE(rig.panelPixels.guardsIntact());
        }
    }

    TEST(HiddenScreen, TextsLeaveNoPartialGlyphAtTheEdges)
    {
        // With h = 136 the first text's second character would start at 150, the
        // third text's twelfth at 0: neither may leave any of its colour.
        const std::array<Colour, 3> colours = textColours();
        PanelRig rig;
        drawWithSeed(rig, 136);
        for (int y = 0; y < panelHeight; ++y) {
            for (int x = 150; x < panelWidth; ++x)
                EXPECT_NE(rig.panelPixels.at(x, y), colours[0]) << x << "," << y;
            for (int x = 0; x < 7; ++x)
                EXPECT_NE(rig.panelPixels.at(x, y), colours[2]) << x << "," << y;
        }
    }

    TEST(HiddenScreen, NoiseIsOneRandPerPixelRowByRow)
    {
        PanelRig rig;
        drawWithSeed(rig, 0);
        std::srand(seed);
        // Rows 42 to 44 carry no text; every pixel of the panel is opaque.
        for (int y = 0; y < panelHeight; ++y) {
            for (int x = 0; x < panelWidth; ++x) {
                const auto grey = static_cast<std::uint8_t>(std::rand() & 127);
                const Colour pixel = rig.panelPixels.at(x, y);
                EXPECT_EQ(pixel[3], 255);
                if (y >= 42) {
                    EXPECT_EQ(pixel, Colour({ grey, grey, grey, 255 })) << x << "," << y;
                }
            }
        }
    }

    TEST(HiddenScreen, FirstHiddenFrameStopsTheModuleAndStartsTheChipTuneOnce)
    {
        PanelRig rig;
        rig.hidden = true;
        rig.frameAt(0);
        rig.frameAt(10);
        EXPECT_EQ(rig.calls, "stop start ");

        PanelRig playing;
        playing.hidden = true;
        playing.thxPlaying = true;
        playing.frameAt(0);
        EXPECT_EQ(playing.calls, "");
    }

    TEST(HiddenScreen, ReplacesComposerTitleAndFigure)
    {
        PanelRig rig;
        rig.hidden = true;
        rig.tune.composer = "Composer";
        rig.frameAt(0);
        EXPECT_FALSE(glyphDrawnAt(rig.visuals.font, rig.panelPixels, 7, 0, 'C', nameColour));
        EXPECT_EQ(rig.panelPixels.countPixels({ 6, 106, 200, 255 }), 0);
        EXPECT_TRUE(rig.panelWidget.dirty);
    }

    TEST(BackPanelClick, ExtractsOnceAndOnlyInHiddenMode)
    {
        struct Click {
            bool hidden;
            const char* callsAfter;
            bool doneAfter;
        };
        struct Case {
            const char* name;
            std::vector<Click> clicks;
        };
        const Case cases[] = {
            { "outside hidden mode", { { false, "", false }, { false, "", false } } },
            { "outside, then hidden", { { false, "", false }, { true, "extract ", true } } },
            { "second hidden click", { { true, "extract ", true }, { true, "extract ", true } } },
            { "a later hidden period",
                { { true, "extract ", true }, { false, "extract ", true }, { true, "extract ", true } } },
        };
        for (const Case& c : cases) {
            PanelRig rig;
            for (const Click& click : c.clicks) {
                rig.hidden = click.hidden;
                onBackPanelClick(&rig.visuals, 0);
                EXPECT_EQ(rig.calls, click.callsAfter) << c.name;
                EXPECT_EQ(rig.visuals.extractionDone, click.doneAfter) << c.name;
            }
        }
        onBackPanelClick(nullptr, 0);
    }

    TEST(HiddenScreen, WithoutAPanelOnlyTheTuneStarts)
    {
        PanelRig rig;
        rig.visuals.panel.backPanelPixmap = nullptr;
        drawHiddenScreen(rig.visuals);
        EXPECT_EQ(rig.calls, "stop start ");
    }

} // namespace
} // namespace visuals
