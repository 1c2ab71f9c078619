// The generated font picture, the strip built from it, and the generator's
// answers to malformed glyph art.
#include "visuals/FontImage.h"
#include "visuals/BitmapFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace visuals {
namespace {

    // Reads the font picture as one flat array stored row by row, with fontImageColumns entries
    // per row.
    int imageAt(int row, int column)
    {
        return fontImage[row * fontImageColumns + column];
    }

    bool isGridRow(int row)
    {
        // The cell placements tested below put band tops at 1, 16 and 31, so grid rows fall at 0,
        // 15, 30 and 45.
        return row % fontBandPitch == 0;
    }
    bool isGridColumn(int column)
    {
        // Cell lefts step by eight (code 1 at 1, code 2 at 9), so columns 0, 8, 16 and so on are
        // grid columns.
        return column % fontCellPitch == 0;
    }

    TEST(FontImage, GridLinesSeparateThreeBandsOfFiftyCells)
    {
        // Any pixel on a grid row or grid column must be grid line; every other pixel is either
        // ink or background.
        for (int row = 0; row < fontImageRows; ++row) {
            for (int column = 0; column < fontImageColumns; ++column) {
                const int value = imageAt(row, column);
                if (isGridRow(row) || isGridColumn(column))
                    ASSERT_EQ(value, fontGridLine) << row << "," << column;
                else
                    ASSERT_TRUE(value == fontInk || value == fontBackground) << row << "," << column;
            }
        }
    }

    TEST(FontImage, OnlyPrintableCodesCarryInk)
    {
        // Visits every cell of every band and counts ink only inside the glyphWidth by glyphHeight
        // area at the cell's top left corner.
        for (int code = 1; code <= fontBandCount * fontCellsPerBand; ++code) {
            int ink = 0;
            for (int j = 0; j < glyphHeight; ++j)
                for (int i = 0; i < glyphWidth; ++i)
                    ink += imageAt(fontCellTop(code) + j, fontCellLeft(code) + i) == fontInk ? 1 : 0;
            if (code >= firstGlyphCode && code <= lastGlyphCode)
                EXPECT_GT(ink, 0) << "code " << code;
            else
                EXPECT_EQ(ink, 0) << "code " << code;
        }
    }

    TEST(FontImage, CellPlacementFollowsBands)
    {
        struct Case {
            int code, top, left;
        };
        // Code 65 is the fifteenth cell of the second band, so its left is 1 + (65 - 51) * 8 = 113
        // and its top is 1 + 15 = 16.
        for (const Case& c :
            { Case { 1, 1, 1 }, Case { 50, 1, 393 }, Case { 51, 16, 1 }, Case { 65, 16, 113 },
                Case { 100, 16, 393 }, Case { 101, 31, 1 }, Case { 127, 31, 209 }, Case { 149, 31, 385 } }) {
            EXPECT_EQ(fontCellTop(c.code), c.top) << c.code;
            EXPECT_EQ(fontCellLeft(c.code), c.left) << c.code;
        }
    }

    TEST(BitmapFont, StripHoldsEveryCellSideBySide)
    {
        BitmapFont font;
        // The cursors start away from zero so the test can see that buildFont resets both of them.
        font.textCursorX = 5;
        font.textCursorY = 6;
        EXPECT_EQ(font.buildFont(), 1);
        EXPECT_EQ(font.textCursorX, 0);
        EXPECT_EQ(font.textCursorY, 0);
        // For each glyph from 1 up, every pixel the strip returns for that glyph must match the
        // same pixel of its cell in the picture.
        for (int glyph = 1; glyph < BitmapFont::glyphCount; ++glyph)
            for (int j = 0; j < glyphHeight; ++j)
                for (int i = 0; i < glyphWidth; ++i)
                    ASSERT_EQ(
                        font.stripAt(glyph, j, i), imageAt(fontCellTop(glyph) + j, fontCellLeft(glyph) + i))
                        << glyph;
    }

    TEST(BitmapFont, LowerCaseLettersHaveTheirOwnGlyphs)
    {
        BitmapFont font;
        font.buildFont();
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            bool differs = false;
            for (int j = 0; j < glyphHeight; ++j)
                for (int i = 0; i < glyphWidth; ++i)
                    differs |= font.stripAt(letter, j, i) != font.stripAt(letter - 'a' + 'A', j, i);
            EXPECT_TRUE(differs) << letter;
        }
    }

    // Runs the generator on a copy of the real art changed by `edit`.
    struct GeneratorRun {
        int status;
        std::string errors;
    };

    GeneratorRun runGenerator(const std::string& name, const std::function<void(std::string&)>& edit)
    {
        // Reads the real glyph art from the source tree each time, so each case edits an unchanged
        // copy.
        std::ifstream art(std::string(MUSICDISK_SOURCE_DIR) + "/codegen/font/glyphs.txt");
        std::stringstream text;
        text << art.rdbuf();
        std::string content = text.str();
        edit(content);
        const std::string input = name + ".txt";
        const std::string output = name + ".cpp";
        const std::string errors = name + ".err";
        // Input, output and error files are named after the case and written to the working
        // directory, so the cases do not overwrite each other.
        std::ofstream(input) << content;
        // Deletes any output left from an earlier run, so the existence checks only see what this
        // run produced.
        std::filesystem::remove(output);
        const std::string command
            = std::string(FONTIMAGEGEN_PATH) + " " + input + " " + output + " 2>" + errors;
        const int status = std::system(command.c_str());
        std::ifstream errorFile(errors);
        std::stringstream errorText;
        errorText << errorFile.rdbuf();
        return { status, errorText.str() };
    }

    void replaceFirst(std::string& text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        // When the text is not found, the failure is recorded and the helper returns without
        // replacing anything.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    TEST(FontImageGenerator, AcceptsTheGlyphArt)
    {
        const GeneratorRun run = runGenerator("art-unchanged", [](std::string&) {});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(std::filesystem::exists("art-unchanged.cpp"));
    }

    TEST(FontImageGenerator, RejectsMalformedArtWithItsLine)
    {
        struct Case {
            const char* name;
            std::function<void(std::string&)> edit;
            const char* message;
        };
        // The truncated case removes the last 16 characters: each 7-pixel row plus its newline is
        // 8 characters, so two rows of the last glyph are lost.
        const Case cases[] = {
            { "art-short-row",
                [](std::string& t) { replaceFirst(t, "code 33 !\n.......\n", "code 33 !\n......\n"); },
                "exactly 7 pixels" },
            { "art-stray-pixel",
                [](std::string& t) { replaceFirst(t, "code 33 !\n.......\n", "code 33 !\n...x...\n"); },
                "is '#' (ink) or '.'" },
            { "art-twice", [](std::string& t) { replaceFirst(t, "\ncode 34 ", "\ncode 33 "); },
                "given twice" },
            { "art-missing", [](std::string& t) { t.erase(t.find("\ncode 127")); }, "code 127 has no glyph" },
            { "art-out-of-range", [](std::string& t) { replaceFirst(t, "\ncode 33 ", "\ncode 32 "); },
                "from 33 to 127" },
            { "art-truncated", [](std::string& t) { t.resize(t.size() - 16); }, "before its 14 rows" },
        };
        for (const Case& c : cases) {
            const GeneratorRun run = runGenerator(c.name, c.edit);
            EXPECT_NE(run.status, 0) << c.name;
            // The message must name the input file followed by a colon, which is how the error
            // points to the file.
            EXPECT_NE(run.errors.find(std::string(c.name) + ".txt:"), std::string::npos)
                << c.name << ": " << run.errors;
            EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.name << ": " << run.errors;
            // A rejected input must leave no generated source file behind.
            EXPECT_FALSE(std::filesystem::exists(std::string(c.name) + ".cpp")) << c.name;
        }
    }

} // namespace
} // namespace visuals
