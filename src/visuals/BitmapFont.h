// BitmapFont: the 7 × 14 glyph strip built from fontImage, the text cursor and
// the routines that draw glyphs and text into red-first pixmaps.
#pragma once

#include "resources/Pixmap.h"
#include "visuals/FontCoverage.h"

#include <cstdint>
#include <vector>

namespace visuals {

// The opacity argument of the text calls that draws fully opaque pixels.
inline constexpr float fullOpacity = 1.0f;

// Owns the glyph strip (14 rows × 1050 columns, 1 ink, 0 background; glyph g in
// columns 7g to 7g + 6) and the text cursor that every text call starts from and
// resets to (0, 0). Window thread only: the cursor is shared by all callers.
//
// A drawn pixel is red, green, blue (low 8 bits of the arguments) and alpha
// trunc(opacity × 255) (low 8 bits). Glyph background leaves the target as it is.
// No routine writes outside the width × height target; a null target draws nothing.
class BitmapFont {
public:
    static constexpr int glyphCount = 150;
    static constexpr int stripRows = 14;
    static constexpr int stripColumns = 7 * glyphCount;
    // Advances of the formatted and of the scroll text.
    static constexpr int textAdvance = fontTextAdvance;
    static constexpr int scrollAdvance = 8;
    // drawTextf formats into a buffer of this size; longer texts are cut.
    static constexpr int formatBufferSize = 5096;

    // Builds the strip from fontImage and sets the cursor to (0, 0). Returns 1.
    int buildFont();

    // Draws the upper-case form of ch with its top-left at (x, y) when
    // -7 <= x < width - 7 and -14 <= y < height - 14; otherwise draws nothing.
    void drawGlyph(float opacity, int red, int green, int blue, int x, int y, resources::Pixmap pixels,
        int width, int height, char ch) const;
    // Draws ch as it is when -7 <= x <= width; y is not tested but clipped.
    void drawScrollGlyph(float opacity, int red, int green, int blue, int x, int y, resources::Pixmap pixels,
        int width, int height, char ch) const;
    // Formats like printf and draws at the cursor: character i at
    // textCursorX + 7 (i + 1). Returns 0 (drawing nothing, cursor kept) when
    // opacity is 0, else 1.
    int drawTextf(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
        int height, const char* format, ...) __attribute__((format(printf, 9, 10)));
    // drawTextf(opacity, red, green, blue, pixels, width, height, "%s", text)
    // without the formatting; a null text draws nothing (the cursor still
    // goes to (0, 0)).
    int drawText(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width, int height,
        const char* text);
    // drawText that stores the pixels one by one, as it does on processors
    // without AVX2 (tests compare the two).
    int drawTextPlain(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
        int height, const char* text);
    // Draws count characters of text at the cursor, character j at
    // textCursorX + 8 (j + 1), skipping line feeds, tabs and characters not
    // fully inside columns 1 to width - 8. Returns 1.
    int drawScrollText(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
        int height, int count, const char* text);
    // drawScrollText that writes only the target's columns firstColumn to
    // endColumn - 1: which characters are drawn, and where, is decided as
    // for the whole width. Returns 1.
    int drawScrollTextColumns(float opacity, int red, int green, int blue, resources::Pixmap pixels,
        int width, int height, int count, const char* text, int firstColumn, int endColumn);

    // Whether ch shows as itself in formatted text: a blank or a code whose
    // upper-case form has a glyph. Other characters (bytes 128 to 255 among
    // them, so every byte of a multi-byte UTF-8 character) draw nothing.
    static bool drawsCharacter(char ch);
    // How many characters of a formatted text drawn from cursor 0 into a target
    // `width` pixels wide are shown; the rest fall past the right edge.
    static int visibleTextCharacters(int width);

    // The strip byte of glyph g (0..149) at row j, column i (0..6); for tests.
    std::uint8_t stripAt(int glyph, int row, int column) const;

    std::int32_t textCursorX = 0;
    std::int32_t textCursorY = 0;

private:
    enum class CaseMapping { upperCase, asIs };
    // Columns of the target a drawing may write: [first, end).
    struct Columns {
        int first = 0;
        int end = 0;
    };
    // How a text's glyph rows are written: eight pixels blended at once
    // where the processor runs AVX2, else one store per ink pixel.
    enum class RowStores { blended, plain };
    // The drawing of drawTextf and drawText: `length` characters of text at
    // the cursor, as drawGlyph draws each.
    void drawCharacters(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
        int height, const char* text, int length, RowStores stores = RowStores::blended);
    // drawText with the given stores.
    int drawWholeText(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
        int height, const char* text, RowStores stores);
    void drawClipped(float opacity, int red, int green, int blue, int x, int y, resources::Pixmap pixels,
        int width, int height, char ch, CaseMapping mapping, Columns columns) const;

    std::vector<std::uint8_t> strip_;
    // Bit i of glyph g's row j: the strip's column i of that row is ink
    // (made with the strip), so a drawing visits only the ink.
    std::vector<std::uint8_t> inkRows_;
};

} // namespace visuals
