// The hidden screen: the start of the chip tune, the noise, the three moving
// texts, and the click that extracts the tunes once.
#include "visuals/HiddenScreen.h"

#include "PanelRig.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace visuals {
namespace {

    using testing::Colour;
    using testing::glyphDrawnAt;
    using testing::nameColour;
    using testing::PanelRig;

    constexpr std::uint64_t seed = 1234;
    // Eight noise values per generator step.
    constexpr int noiseSteps = (panelWidth * panelHeight + 7) / 8;

    // The colours the three texts get when the generator starts from `seed`.
    std::array<Colour, 3> textColours()
    {
        NoiseGenerator noise(seed);
        for (int i = 0; i < noiseSteps; ++i)
            noise.next();
        std::array<Colour, 3> colours {};
        for (Colour& colour : colours) {
            const auto blue = static_cast<std::uint8_t>(noise.next() & 0xFF);
            const auto red = static_cast<std::uint8_t>(noise.next() & 0xFF);
            colour = { red, 0, blue, 255 };
        }
        return colours;
    }

    void drawWithSeed(PanelRig& rig, std::int32_t figureOffset)
    {
        rig.visuals.panel.figureOffset = figureOffset;
        rig.visuals.noise = NoiseGenerator(seed);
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

    TEST(HiddenScreen, NoiseIsOneGeneratorBytePerPixelRowByRow)
    {
        PanelRig rig;
        drawWithSeed(rig, 0);
        NoiseGenerator noise(seed);
        std::uint64_t values = 0;
        // Rows 42 to 44 carry no text; every pixel of the panel is opaque.
        for (int y = 0; y < panelHeight; ++y) {
            for (int x = 0; x < panelWidth; ++x) {
                if ((y * panelWidth + x) % 8 == 0)
                    values = noise.next();
                const auto grey = static_cast<std::uint8_t>(values & 127);
                values >>= 8;
                const Colour pixel = rig.panelPixels.at(x, y);
                EXPECT_EQ(pixel[3], 255);
                if (y >= 42) {
                    EXPECT_EQ(pixel, Colour({ grey, grey, grey, 255 })) << x << "," << y;
                }
            }
        }
    }

    // The four-steps-at-a-time form (where the processor runs it) against
    // the plain one: the same pixels, and the generator left at the same step.
    TEST(HiddenScreen, NoiseDrawsTheSameGreysEitherWay)
    {
        for (const std::size_t count : { 0, 1, 7, 8, 9, 31, 32, 33, 64, 100, 7020 }) {
            // A guard pixel after the last one must stay as it is.
            std::vector<std::uint8_t> fast((count + 1) * 4, 0xA5);
            std::vector<std::uint8_t> plain = fast;
            NoiseGenerator fastNoise(seed);
            NoiseGenerator plainNoise(seed);
            fastNoise.drawGreys(fast.data(), count);
            plainNoise.drawGreysPlain(plain.data(), count);
            EXPECT_EQ(fast, plain) << count << " pixels";
            EXPECT_EQ(fastNoise.next(), plainNoise.next()) << count << " pixels";
            EXPECT_EQ(fast[count * 4], 0xA5) << count << " pixels";
        }
    }

    TEST(HiddenScreen, NoiseCoversEveryGreyAndChangesEveryFrame)
    {
        PanelRig rig;
        drawHiddenScreen(rig.visuals);
        // About 55 pixels of each grey among the 7,020 (texts have no green, so are not grey).
        std::array<int, 256> seen {};
        for (int y = 0; y < panelHeight; ++y) {
            for (int x = 0; x < panelWidth; ++x) {
                const Colour pixel = rig.panelPixels.at(x, y);
                if (pixel[0] == pixel[1] && pixel[1] == pixel[2])
                    ++seen[pixel[0]];
            }
        }
        for (int grey = 0; grey < 256; ++grey)
            EXPECT_EQ(seen[static_cast<std::size_t>(grey)] > 0, grey < 128) << "grey " << grey;

        // Rows 42 to 44 carry no text: 468 pixels of pure noise per frame.
        std::vector<Colour> first;
        for (int y = 42; y < panelHeight; ++y)
            for (int x = 0; x < panelWidth; ++x)
                first.push_back(rig.panelPixels.at(x, y));
        drawHiddenScreen(rig.visuals);
        int unchanged = 0;
        std::size_t index = 0;
        for (int y = 42; y < panelHeight; ++y)
            for (int x = 0; x < panelWidth; ++x)
                unchanged += rig.panelPixels.at(x, y) == first[index++] ? 1 : 0;
        // One pixel in 128 keeps its grey by chance: about 4 of 468.
        EXPECT_LT(unchanged, 20);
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

        // The sound is the frame handler's business, not the drawing's.
        PanelRig drawnOnly;
        drawnOnly.hidden = true;
        drawHiddenScreen(drawnOnly.visuals);
        EXPECT_EQ(drawnOnly.calls, "");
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
        rig.hidden = true;
        rig.frameAt(0);
        EXPECT_EQ(rig.calls, "stop start ");
    }

} // namespace
} // namespace visuals
