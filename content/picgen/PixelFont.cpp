// PixelFont: glyph rows (three bits each, left column in the highest bit).
#include "PixelFont.h"

#include <array>
#include <cctype>

namespace picgen {

namespace {

    // Only the low pixelFontGlyphWidth bits of each row byte are used, one byte per font row.
    struct Glyph {
        char character;
        std::array<unsigned char, pixelFontGlyphHeight> rows;
    };

    // Lookup is a linear scan by character, so an added glyph needs only a new entry here with a
    // matching array size.
    constexpr std::array<Glyph, 43> glyphs { {
        { 'A', { 2, 5, 7, 5, 5 } },
        { 'B', { 6, 5, 6, 5, 6 } },
        { 'C', { 3, 4, 4, 4, 3 } },
        { 'D', { 6, 5, 5, 5, 6 } },
        { 'E', { 7, 4, 6, 4, 7 } },
        { 'F', { 7, 4, 6, 4, 4 } },
        { 'G', { 3, 4, 5, 5, 3 } },
        { 'H', { 5, 5, 7, 5, 5 } },
        { 'I', { 7, 2, 2, 2, 7 } },
        { 'J', { 1, 1, 1, 5, 2 } },
        { 'K', { 5, 5, 6, 5, 5 } },
        { 'L', { 4, 4, 4, 4, 7 } },
        { 'M', { 5, 7, 7, 5, 5 } },
        { 'N', { 6, 5, 5, 5, 5 } },
        { 'O', { 2, 5, 5, 5, 2 } },
        { 'P', { 6, 5, 6, 4, 4 } },
        { 'Q', { 2, 5, 5, 6, 3 } },
        { 'R', { 6, 5, 6, 5, 5 } },
        { 'S', { 3, 4, 2, 1, 6 } },
        { 'T', { 7, 2, 2, 2, 2 } },
        { 'U', { 5, 5, 5, 5, 7 } },
        { 'V', { 5, 5, 5, 5, 2 } },
        { 'W', { 5, 5, 7, 7, 5 } },
        { 'X', { 5, 5, 2, 5, 5 } },
        { 'Y', { 5, 5, 2, 2, 2 } },
        { 'Z', { 7, 1, 2, 4, 7 } },
        { '0', { 7, 5, 5, 5, 7 } },
        { '1', { 2, 6, 2, 2, 7 } },
        { '2', { 6, 1, 2, 4, 7 } },
        { '3', { 6, 1, 2, 1, 6 } },
        { '4', { 5, 5, 7, 1, 1 } },
        { '5', { 7, 4, 6, 1, 6 } },
        { '6', { 3, 4, 7, 5, 7 } },
        { '7', { 7, 1, 2, 2, 2 } },
        { '8', { 7, 5, 7, 5, 7 } },
        { '9', { 7, 5, 7, 1, 6 } },
        { '.', { 0, 0, 0, 0, 2 } },
        { '-', { 0, 0, 7, 0, 0 } },
        { '!', { 2, 2, 2, 0, 2 } },
        { '/', { 1, 1, 2, 4, 4 } },
        { ':', { 0, 2, 0, 2, 0 } },
        { '\'', { 2, 2, 0, 0, 0 } },
        { ',', { 0, 0, 0, 2, 4 } },
    } };

} // namespace

bool pixelFontInk(char character, int column, int row)
{
    // Cells outside the glyph read as blank, so callers may probe past the glyph's edges.
    if (column < 0 || column >= pixelFontGlyphWidth || row < 0 || row >= pixelFontGlyphHeight)
        return false;
    // Lowercase letters share the capital glyphs; the cast to unsigned char keeps toupper defined
    // for negative char values.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (const Glyph& glyph : glyphs)
        if (glyph.character == upper)
            return (glyph.rows[row] >> (pixelFontGlyphWidth - 1 - column) & 1) != 0;
    // Characters not in the table, such as a space, are blank but still take up a full advance.
    return false;
}

int pixelTextWidth(std::string_view text, int scale)
{
    if (text.empty())
        return 0;
    // Each glyph advances 4 font pixels and the last gap is dropped: "AB" at scale 2 is (2 * 4 -
    // 1) * 2 = 14 pixels.
    return (static_cast<int>(text.size()) * pixelFontAdvance - 1) * scale;
}

void drawPixelText(Canvas& canvas, int left, int top, std::string_view text, const Colour& colour, int scale)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < pixelFontGlyphHeight; ++row)
            for (int column = 0; column < pixelFontGlyphWidth; ++column) {
                if (!pixelFontInk(text[i], column, row))
                    continue;
                // Glyph i starts i * pixelFontAdvance font pixels from `left`, then everything is
                // multiplied by scale.
                const int x = left + (static_cast<int>(i) * pixelFontAdvance + column) * scale;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        canvas.paint(x + dx, top + row * scale + dy, colour, colour.alpha / 255.0f);
            }
}

void engravePixelText(Canvas& canvas, int left, int top, std::string_view text, float depth)
{
    // Light catches the groove's lower edge; the groove itself is in shadow.
    drawPixelText(canvas, left, top + 1, text, Colour { 150, 165, 185, 255 * depth * 0.55f }, 1);
    // The dark groove is painted after the light copy one row lower, so the light shows only below
    // the lowest inked row of each stroke; depth scales both opacities.
    drawPixelText(canvas, left, top, text, Colour { 8, 10, 14, 255 * depth }, 1);
}

} // namespace picgen
