// Glyph and text drawing: positions, skipped characters, colours, the cursor
// and clipping at every edge of the target.
#include "visuals/BitmapFont.h"

#include "TestCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace visuals {
namespace {

    using testing::Colour;
    using testing::glyphDrawnAt;
    using testing::paper;
    using testing::TestCanvas;
    using testing::visibleInk;

    constexpr Colour white = { 255, 255, 255, 255 };

    // SetUp builds the font, so every test here draws with a built font except the last, which
    // makes its own unbuilt one.
    class BitmapFontTest : public ::testing::Test {
    protected:
        void SetUp() override { font.buildFont(); }

        // Ink pixels the text's characters would leave, each at its left edge.
        int inkOf(const TestCanvas& canvas, const std::string& text, const std::vector<int>& leftEdges,
            int y = 0, bool upperCase = true)
        {
            int ink = 0;
            for (std::size_t i = 0; i < leftEdges.size(); ++i) {
                const unsigned char ch = static_cast<unsigned char>(text[i]);
                ink += visibleInk(font, canvas, leftEdges[i], y,
                    upperCase ? static_cast<unsigned char>(std::toupper(ch)) : ch);
            }
            return ink;
        }

        BitmapFont font;
    };

    TEST_F(BitmapFontTest, DrawTextfPlacesCharactersSevenApartAfterTheCursor)
    {
        struct Case {
            int cursorX;
            std::string text;
            int firstDrawn; // index of the first character drawn
            int firstLeftEdge; // its left edge
            int drawnCount;
        };
        // Character i lands at cursorX + 7 (i + 1) and is drawn only when cursorX + 7 i >= 0 and
        // its left edge is at most width - 8; at -10 characters 0 and 1 give -10 and -3 and are
        // skipped, character 2 lands at -10 + 21 = 11; in 156 columns 148 is the last left edge,
        // so 141 draws one W and 142 none.
        const Case cases[] = {
            { 0, "ABCD", 0, 7, 4 },
            { -10, "ABCD", 2, 11, 2 }, // the first two would start left of 0
            { -7, "ABCD", 1, 7, 3 },
            { -6, "ABCD", 1, 8, 3 },
            { -1, "ABCD", 1, 13, 3 },
            { 0, std::string(30, 'W'), 0, 7, 21 }, // 156 wide: left edges 7 to 147
            { 141, "WWW", 0, 148, 1 },
            { 142, "W", 0, 149, 0 },
            { -200, "ABCD", 0, 0, 0 },
        };
        for (const Case& c : cases) {
            TestCanvas canvas(156, 45);
            font.textCursorX = c.cursorX;
            font.textCursorY = 3;
            // drawTextf returns 1 here, and afterwards both cursor coordinates are back at 0.
            EXPECT_EQ(font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 156, 45, "%s", c.text.c_str()), 1);
            std::vector<int> edges;
            for (int i = 0; i < c.drawnCount; ++i) {
                const int x = c.firstLeftEdge + 7 * i;
                edges.push_back(x);
                EXPECT_TRUE(glyphDrawnAt(
                    font, canvas, x, 3, c.text[static_cast<std::size_t>(c.firstDrawn + i)], white))
                    << c.cursorX << " " << c.text << " #" << i;
            }
            // Comparing the total white count with the summed ink proves no pixel was drawn beyond
            // the expected glyphs.
            EXPECT_EQ(canvas.countPixels(white),
                inkOf(canvas, c.text.substr(static_cast<std::size_t>(c.firstDrawn)), edges, 3))
                << c.cursorX << " " << c.text;
            EXPECT_EQ(font.textCursorX, 0);
            EXPECT_EQ(font.textCursorY, 0);
            EXPECT_TRUE(canvas.guardsIntact());
        }
    }

    // What a disk's names are checked against: the characters that show and
    // the number that fit, both as drawTextf really draws them.
    TEST_F(BitmapFontTest, DrawableCharactersAndVisibleCountMatchTheDrawing)
    {
        // Each code from 1 to 255 is drawn alone; drawsCharacter must be true exactly when
        // something was inked, or for the space, which shows but leaves no ink.
        for (int code = 1; code < 256; ++code) {
            const char ch = static_cast<char>(code);
            TestCanvas canvas(156, 45);
            font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 156, 45, "%c", ch);
            const bool inked = canvas.countPixels(white) > 0;
            EXPECT_EQ(BitmapFont::drawsCharacter(ch), inked || ch == ' ') << code;
        }
        // For each width, visibleTextCharacters W's must all be drawn whole and one W more must
        // add no pixel.
        for (int width : { 8, 14, 15, 156, 215 }) {
            const int visible = BitmapFont::visibleTextCharacters(width);
            TestCanvas shown(width, 45);
            font.drawTextf(
                1.0f, 255, 255, 255, shown.pixels(), width, 45, "%s", std::string(visible, 'W').c_str());
            TestCanvas more(width, 45);
            font.drawTextf(
                1.0f, 255, 255, 255, more.pixels(), width, 45, "%s", std::string(visible + 1, 'W').c_str());
            EXPECT_EQ(shown.countPixels(white), visible * visibleInk(font, shown, 7, 0, 'W')) << width;
            EXPECT_EQ(more.countPixels(white), shown.countPixels(white)) << width;
        }
        // 156 columns hold 21 characters, the same count as the 30-W case above.
        EXPECT_EQ(BitmapFont::visibleTextCharacters(156), 21);
    }

    TEST_F(BitmapFontTest, DrawTextfDrawsALineOnlyWhileItFitsAboveTheSpareRow)
    {
        for (int y : { -14, -5, 0, 30, 31, 44 }) {
            TestCanvas canvas(156, 45);
            font.textCursorY = y;
            font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 156, 45, "H");
            // A glyph is 14 rows plus one spare row, so in 45 rows y may go up to 45 - 15 = 30; at
            // -14 the call is still taken but visibleInk counts what is left inside.
            const bool expectDrawn = y >= -14 && y <= 30;
            EXPECT_EQ(canvas.countPixels(white), expectDrawn ? visibleInk(font, canvas, 7, y, 'H') : 0) << y;
            EXPECT_TRUE(canvas.guardsIntact()) << y;
        }
    }

    TEST_F(BitmapFontTest, DrawTextfWithOpacityZeroKeepsTheCursorAndDrawsNothing)
    {
        TestCanvas canvas(156, 45);
        font.textCursorX = 12;
        font.textCursorY = 20;
        // At opacity 0 the result is 0, no pixel changes and, unlike the other calls, the cursor
        // is kept.
        EXPECT_EQ(font.drawTextf(0.0f, 255, 255, 255, canvas.pixels(), 156, 45, "ABC"), 0);
        EXPECT_EQ(canvas.countPixels(paper), 156 * 45);
        EXPECT_EQ(font.textCursorX, 12);
        EXPECT_EQ(font.textCursorY, 20);
    }

    TEST_F(BitmapFontTest, DrawTextfFormatsAndUpperCases)
    {
        TestCanvas canvas(156, 45);
        // "a%dc" with 7 formats to a7c and is drawn upper-cased as A7C at 7, 14 and 21.
        font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 156, 45, "a%dc", 7);
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 7, 0, 'A', white));
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 14, 0, '7', white));
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 21, 0, 'C', white));
        EXPECT_EQ(canvas.countPixels(white), inkOf(canvas, "A7C", { 7, 14, 21 }));
    }

    // drawText is drawTextf with "%s" and the text, formatting left out:
    // the same pixels, cursor and result, also where the buffer cuts a text.
    TEST_F(BitmapFontTest, DrawTextDrawsAsDrawTextfWithPercentS)
    {
        struct Case {
            std::string text;
            int cursorX;
            int cursorY;
            float opacity;
            int width;
        };
        const std::string longText(BitmapFont::formatBufferSize + 40, 'w');
        // The "%s" inside a text must be drawn, not formatted; the last case is wide enough for
        // formatBufferSize + 10 characters, so the buffer, not the width, decides where the long
        // text stops.
        const Case cases[] = {
            { "HIDDENPART!!", 0, 0, 1.0f, 156 },
            { "press this window", -116, 10, 1.0f, 156 },
            { "2EXTRACT %s TUNES!", 60, 28, 0.5f, 156 },
            { "", 5, 3, 1.0f, 156 },
            { "NOT DRAWN", 5, 3, 0.0f, 156 },
            { longText, -7, 0, 1.0f, 7 * (BitmapFont::formatBufferSize + 10) },
        };
        for (const Case& c : cases) {
            TestCanvas formatted(c.width, 20);
            TestCanvas plain(c.width, 20);
            font.textCursorX = c.cursorX;
            font.textCursorY = c.cursorY;
            const int formattedResult = font.drawTextf(
                c.opacity, 10, 20, 30, formatted.pixels(), c.width, 20, "%s", c.text.c_str());
            // The cursor after drawTextf is saved and the starting cursor restored, so both calls
            // start from the same place.
            const int formattedX = font.textCursorX, formattedY = font.textCursorY;
            font.textCursorX = c.cursorX;
            font.textCursorY = c.cursorY;
            EXPECT_EQ(font.drawText(c.opacity, 10, 20, 30, plain.pixels(), c.width, 20, c.text.c_str()),
                formattedResult)
                << c.text.substr(0, 20);
            EXPECT_EQ(font.textCursorX, formattedX) << c.text.substr(0, 20);
            EXPECT_EQ(font.textCursorY, formattedY) << c.text.substr(0, 20);
            int differing = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < c.width; ++x)
                    differing += plain.samePixel(formatted, x, y) ? 0 : 1;
            EXPECT_EQ(differing, 0) << c.text.substr(0, 20);
            EXPECT_TRUE(plain.guardsIntact()) << c.text.substr(0, 20);
        }
        TestCanvas canvas(20, 20);
        font.textCursorX = 3;
        // A null text returns 1, resets the cursor and draws nothing.
        EXPECT_EQ(font.drawText(1.0f, 10, 20, 30, canvas.pixels(), 20, 20, nullptr), 1);
        EXPECT_EQ(font.textCursorX, 0);
        EXPECT_EQ(canvas.countPixels(paper), 20 * 20);
    }

    // drawText, with blended row stores and with one store per pixel, draws
    // what drawGlyph draws for each character at 7 (i + 1) from the cursor,
    // leaving out those whose 7 i from the cursor lies left of 0: texts cut
    // by each edge, rows cut at the top, codes without glyphs.
    TEST_F(BitmapFontTest, DrawTextDrawsAsOneDrawGlyphPerCharacter)
    {
        struct Case {
            std::string text;
            int cursorX;
            int cursorY;
            int width;
            int height;
        };
        // The lambda builds every code from 1 to 255; code 0 would end the C string.
        const std::string everyByte = [] {
            std::string bytes;
            for (int code = 1; code < 256; ++code)
                bytes += static_cast<char>(code);
            return bytes;
        }();
        // With cursor -700, characters from index 100 on are drawn (-700 + 700 = 0), and y 2 in 17
        // rows is the lowest that fits; with 131 in 156 columns the edges 138 and 145 are drawn
        // and 152 is past 148.
        const Case cases[] = {
            { "HIDDENPART!!", 40, 0, 156, 45 },
            { "PRESS THIS WINDOW", -100, 10, 156, 45 },
            { "2EXTRACT TUNES!", 131, 28, 156, 45 }, // cut at the right edge
            { "2EXTRACT TUNES!", -13, 30, 156, 45 }, // the last row that fits
            { "2EXTRACT TUNES!", -13, 31, 156, 45 }, // one row too low: nothing
            { "lower case & {|}~", 3, -5, 156, 45 }, // top rows cut
            { "ABC", 0, -14, 40, 20 }, // all rows above: nothing
            { "ABC", 0, -15, 40, 20 },
            { "W", 0, 0, 15, 15 }, // the only place that fits
            { "W", 0, 0, 14, 20 },
            { everyByte, -700, 2, 1830, 17 },
            { "", 5, 3, 30, 20 },
        };
        // Out-of-range components: as the next test shows, only the low byte counts, so 0x1C9
        // draws as 201 and -2 as 254.
        constexpr int red = 0x1C9, green = 7, blue = -2;
        for (const Case& c : cases) {
            for (const float opacity : { 1.0f, 0.37f }) {
                TestCanvas expected(c.width, c.height);
                for (std::size_t i = 0; i < c.text.size(); ++i)
                    if (c.cursorX + 7 * static_cast<int>(i) >= 0)
                        font.drawGlyph(opacity, red, green, blue, c.cursorX + 7 * static_cast<int>(i + 1),
                            c.cursorY, expected.pixels(), c.width, c.height, c.text[i]);
                // drawText and drawTextPlain must each give exactly the drawGlyph picture, at full
                // and partial opacity.
                for (const bool blended : { true, false }) {
                    TestCanvas drawn(c.width, c.height);
                    font.textCursorX = c.cursorX;
                    font.textCursorY = c.cursorY;
                    const int result = blended ? font.drawText(opacity, red, green, blue, drawn.pixels(),
                                           c.width, c.height, c.text.c_str())
                                               : font.drawTextPlain(opacity, red, green, blue, drawn.pixels(),
                                                   c.width, c.height, c.text.c_str());
                    const std::string name = c.text.substr(0, 20) + (blended ? " blended" : " plain");
                    EXPECT_EQ(result, 1) << name;
                    EXPECT_EQ(font.textCursorX, 0) << name;
                    EXPECT_EQ(font.textCursorY, 0) << name;
                    int differing = 0;
                    for (int y = 0; y < c.height; ++y)
                        for (int x = 0; x < c.width; ++x)
                            differing += drawn.samePixel(expected, x, y) ? 0 : 1;
                    EXPECT_EQ(differing, 0) << name << " at " << c.cursorX << "," << c.cursorY;
                    EXPECT_TRUE(drawn.guardsIntact()) << name;
                }
            }
        }
    }

    TEST_F(BitmapFontTest, PixelTakesLowColourBytesAndTruncatedOpacity)
    {
        struct Case {
            float opacity;
            int red, green, blue;
            Colour expected;
        };
        // Alpha is opacity × 255 cut to an integer: 0.5 gives 127.5, kept as 127; 0.999 gives
        // 254.7, kept as 254; colours take their low byte, so 0x1FF is 255, 0x100 is 0 and -1 is
        // 255.
        for (const Case& c : { Case { 1.0f, 137, 158, 170, { 137, 158, 170, 255 } },
                 Case { 0.5f, 0x1FF, 0x100, -1, { 255, 0, 255, 127 } },
                 Case { 0.999f, 1, 2, 3, { 1, 2, 3, 254 } },
                 Case { 2.0f, 9, 9, 9, { 9, 9, 9, 254 } } }) { // 510, low byte 254
            TestCanvas canvas(40, 20);
            font.drawGlyph(c.opacity, c.red, c.green, c.blue, 3, 2, canvas.pixels(), 40, 20, 'M');
            EXPECT_TRUE(glyphDrawnAt(font, canvas, 3, 2, 'M', c.expected)) << c.opacity;
            EXPECT_EQ(canvas.countPixels(c.expected), visibleInk(font, canvas, 3, 2, 'M'));
        }
    }

    TEST_F(BitmapFontTest, GlyphsStayInsideTheTargetAtEveryEdge)
    {
        enum Routine { glyph, scrollGlyph };
        struct Case {
            Routine routine;
            int x, y;
            bool drawn;
        };
        constexpr int width = 20, height = 16;
        // drawGlyph is taken only for -7 <= x <= width - 8 and -14 <= y <= height - 15;
        // drawScrollGlyph tests only x, taking -3 to width and refusing -8 and width + 1, and
        // clips rows itself, even at y near the int limits.
        const Case cases[] = {
            { glyph, width - 8, height - 15, true }, // last place: one spare column and row
            { glyph, width - 7, 0, false },
            { glyph, 0, height - 14, false },
            { glyph, -7, 0, true }, // passes the test, lies wholly outside
            { glyph, -8, 0, false },
            { glyph, -3, -5, true },
            { glyph, 0, -14, true },
            { glyph, 0, -15, false },
            { scrollGlyph, -3, 0, true },
            { scrollGlyph, -8, 0, false },
            { scrollGlyph, width - 3, 0, true },
            { scrollGlyph, width, 0, true },
            { scrollGlyph, width + 1, 0, false },
            { scrollGlyph, 2, height - 2, true }, // y is clipped, never tested
            { scrollGlyph, 2, -12, true },
            { scrollGlyph, 2, -2000000000, true },
            { scrollGlyph, 2, 2000000000, true },
        };
        for (const Case& c : cases) {
            TestCanvas canvas(width, height);
            if (c.routine == glyph)
                font.drawGlyph(1.0f, 255, 255, 255, c.x, c.y, canvas.pixels(), width, height, '#');
            else
                font.drawScrollGlyph(1.0f, 255, 255, 255, c.x, c.y, canvas.pixels(), width, height, '#');
            // visibleInk counts only the part of the glyph inside the canvas, so a call that is
            // taken but lies outside expects 0.
            const int expected = c.drawn ? visibleInk(font, canvas, c.x, c.y, '#') : 0;
            EXPECT_EQ(canvas.countPixels(white), expected) << c.routine << " at " << c.x << "," << c.y;
            EXPECT_TRUE(canvas.guardsIntact()) << c.routine << " at " << c.x << "," << c.y;
        }
    }

    // Every glyph, whole and cut by each edge: its ink pixels that fall inside
    // take the colour, every other pixel stays as it was.
    TEST_F(BitmapFontTest, EveryGlyphDrawsExactlyItsInkInsideTheTarget)
    {
        constexpr int width = 12, height = 17;
        constexpr Colour ink = { 9, 8, 7, 255 };
        // Places keep the 7-by-14 cell whole, then cut it by the left, right, top and bottom
        // edges, and last leave only its bottom-right corner inside.
        const int places[][2]
            = { { 2, 1 }, { -4, 0 }, { width - 3, 2 }, { 3, -6 }, { 1, height - 5 }, { -6, -13 } };
        for (int code = 0; code < 128; ++code) {
            for (const auto& [x, y] : places) {
                TestCanvas canvas(width, height);
                font.drawScrollGlyph(1.0f, ink[0], ink[1], ink[2], x, y, canvas.pixels(), width, height,
                    static_cast<char>(code));
                for (int row = 0; row < height; ++row) {
                    for (int column = 0; column < width; ++column) {
                        const int i = column - x, j = row - y;
                        // A pixel is inked exactly when it falls inside the cell and stripAt for
                        // that code, row j and column i is nonzero.
                        const bool inked
                            = i >= 0 && i < 7 && j >= 0 && j < 14 && font.stripAt(code, j, i) != 0;
                        // ASSERT stops at the first wrong pixel instead of reporting thousands
                        // across 128 codes and six places.
                        ASSERT_EQ(canvas.at(column, row), inked ? ink : paper)
                            << "code " << code << " at " << x << "," << y << ", pixel " << column << ","
                            << row;
                    }
                }
                ASSERT_TRUE(canvas.guardsIntact());
            }
        }
    }

    TEST_F(BitmapFontTest, ScrollTextDrawsFromLeftEdgeOneToWidthMinusEight)
    {
        // Cursor -8 in the 215 strip: character j lands at 8 j.
        const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZA";
        TestCanvas canvas(215, 15);
        // Character j lands at -8 + 8 (j + 1) = 8 j; character 0 at 0 is skipped because it must
        // be above 0, and character 26 at 208 passes 215 - 8 = 207 and ends the text, leaving 25
        // drawn.
        font.textCursorX = -8;
        EXPECT_EQ(font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 215, 15,
                      static_cast<int>(text.size()), text.c_str()),
            1);
        std::vector<int> edges;
        for (int j = 1; j <= 25; ++j) {
            edges.push_back(8 * j);
            EXPECT_TRUE(glyphDrawnAt(font, canvas, 8 * j, 0, text[static_cast<std::size_t>(j)], white)) << j;
        }
        // Characters at 0 and 208 are skipped.
        EXPECT_EQ(canvas.countPixels(white), inkOf(canvas, text.substr(1), edges));
        EXPECT_EQ(font.textCursorX, 0);
        EXPECT_TRUE(canvas.guardsIntact());
    }

    TEST_F(BitmapFontTest, ScrollTextFromMinusHundredShowsTheLastThirteenOfTwentyFive)
    {
        const std::string text = "0123456789ABCDEFGHIJKLMNO";
        TestCanvas canvas(215, 15);
        font.textCursorX = -100;
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 215, 15, 25, text.c_str());
        std::vector<int> edges;
        // Character j lands at -100 + 8 (j + 1), above 0 from j = 12 (at 4) to j = 24 (at 100).
        for (int j = 12; j <= 24; ++j) {
            edges.push_back(-100 + 8 * (j + 1));
            EXPECT_TRUE(glyphDrawnAt(font, canvas, edges.back(), 0, text[static_cast<std::size_t>(j)], white))
                << j;
        }
        EXPECT_EQ(edges.front(), 4);
        EXPECT_EQ(edges.back(), 100);
        EXPECT_EQ(canvas.countPixels(white), inkOf(canvas, text.substr(12), edges));
    }

    TEST_F(BitmapFontTest, ScrollTextMatchesCharacterByCharacterPlacementAtAnyCursor)
    {
        // Character j goes to cursor + 8 (j + 1) when that is above 0; the
        // first one past width - 8 ends the text.
        const std::string text = "The quick brown fox\n\tjumps over the lazy dog 0123456789";
        const int count = static_cast<int>(text.size());
        for (const int width : { 215, 60, 9, 8, 3 }) {
            // The cursor starts far enough left that the whole text lies before 0 and ends past
            // the width; at widths 8 and 3, width - 8 is at most 0, so no character can be both
            // above 0 and within it.
            for (int cursor = -8 * count - 40; cursor <= width + 8; cursor += 3) {
                TestCanvas expected(width, 15);
                std::int64_t x = cursor;
                for (int j = 0; j < count; ++j) {
                    x += 8;
                    if (x > width - 8)
                        break;
                    const char ch = text[static_cast<std::size_t>(j)];
                    // Line feeds and tabs take their 8 columns but draw nothing.
                    if (x > 0 && ch != '\n' && ch != '\t')
                        font.drawScrollGlyph(
                            1.0f, 255, 255, 255, static_cast<int>(x), 0, expected.pixels(), width, 15, ch);
                }
                TestCanvas canvas(width, 15);
                font.textCursorX = cursor;
                font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), width, 15, count, text.c_str());
                bool same = true;
                for (int y = 0; y < 15 && same; ++y)
                    for (int column = 0; column < width && same; ++column)
                        same = canvas.at(column, y) == expected.at(column, y);
                ASSERT_TRUE(same) << "width " << width << ", cursor " << cursor;
                ASSERT_TRUE(canvas.guardsIntact()) << "width " << width << ", cursor " << cursor;
            }
        }
    }

    TEST_F(BitmapFontTest, ScrollTextKeepsCaseAndStepsOverLineFeedsAndTabs)
    {
        const std::string text = "ab\n\tC";
        TestCanvas canvas(100, 15);
        font.textCursorY = 1;
        // Starting from the built font's cursor at 0, a lands at 8 and b at 16; the line feed and
        // tab take 24 and 32 without ink, and C lands at 40, each in its own case.
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 100, 15, 5, text.c_str());
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 8, 1, 'a', white));
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 16, 1, 'b', white));
        EXPECT_TRUE(glyphDrawnAt(font, canvas, 40, 1, 'C', white));
        EXPECT_EQ(canvas.countPixels(white), inkOf(canvas, "abC", { 8, 16, 40 }, 1, false));
        EXPECT_EQ(font.textCursorY, 0);
    }

    TEST_F(BitmapFontTest, OddInputDrawsNothingAndStaysInside)
    {
        TestCanvas canvas(60, 20);
        // None of the calls below may draw: high bytes without glyphs, a negative count, a null
        // text, a cursor so close to the int limit that adding 8 leaves its range, the lowest int
        // as cursor, and a null target.
        const char high[] = { static_cast<char>(0xC4), static_cast<char>(0xFF), static_cast<char>(0x80), 0 };
        font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, "%s", high);
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, 3, high);
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, -5, "ABC");
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, 3, nullptr);
        font.textCursorX = 2147483640;
        font.drawScrollText(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, 3, "ABC");
        font.textCursorX = -2147483647 - 1;
        font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, "ABC");
        font.drawTextf(1.0f, 255, 255, 255, nullptr, 60, 20, "ABC");
        EXPECT_EQ(canvas.countPixels(paper), 60 * 20);
        EXPECT_TRUE(canvas.guardsIntact());

        // A formatted text longer than the buffer is cut, not overrun.
        const std::string longText(20000, 'A');
        // 20000 characters are far more than the format buffer holds; the call still returns 1.
        EXPECT_EQ(font.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, "%s", longText.c_str()), 1);
        EXPECT_TRUE(canvas.guardsIntact());
    }

    TEST_F(BitmapFontTest, AnUnbuiltFontDrawsNothing)
    {
        BitmapFont unbuilt;
        TestCanvas canvas(60, 20);
        // Without buildFont the call still returns 1 and leaves every pixel as paper.
        EXPECT_EQ(unbuilt.drawTextf(1.0f, 255, 255, 255, canvas.pixels(), 60, 20, "ABC"), 1);
        EXPECT_EQ(canvas.countPixels(paper), 60 * 20);
    }

} // namespace
} // namespace visuals
