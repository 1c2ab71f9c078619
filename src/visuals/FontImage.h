// fontImage: the built-in picture of the font's glyph cells, generated at build
// time from the glyph art in codegen/font/glyphs.txt.
#pragma once

#include <cstdint>

namespace visuals {

// Pixel values of the font picture.
inline constexpr std::uint8_t fontBackground = 0;
inline constexpr std::uint8_t fontInk = 1;
inline constexpr std::uint8_t fontGridLine = 4;

// 46 rows × 401 columns, one byte per pixel. Grid lines fill rows 0, 15, 30, 45
// and every eighth column; between them lie three bands of 50 cells of 7 × 14
// pixels. Band b holds codes 50b + 1 to 50b + 50, cell n of a band the code
// 50b + n (so band 2 ends with an unused cell 50).
inline constexpr int fontImageRows = 46;
inline constexpr int fontImageColumns = 401;
inline constexpr int fontBandCount = 3;
inline constexpr int fontCellsPerBand = 50;
inline constexpr int glyphWidth = 7;
inline constexpr int glyphHeight = 14;
inline constexpr int fontCellPitch = glyphWidth + 1; // a cell and its grid column
inline constexpr int fontBandPitch = glyphHeight + 1; // a band and its grid row
// The codes that carry glyphs; every other cell is blank.
inline constexpr int firstGlyphCode = 33;
inline constexpr int lastGlyphCode = 127;

static_assert(fontImageRows == fontBandCount * fontBandPitch + 1);
static_assert(fontImageColumns == fontCellsPerBand * fontCellPitch + 1);

// Row-major, row r column c at [r * fontImageColumns + c].
extern const std::uint8_t fontImage[fontImageRows * fontImageColumns];

// Band and 1-based cell of a glyph code 1..149.
inline constexpr int fontBandOf(int code)
{
    return code <= 50 ? 0 : (code <= 100 ? 1 : 2);
}
inline constexpr int fontCellOf(int code)
{
    return code - fontCellsPerBand * fontBandOf(code);
}
// Top-left pixel of a code's cell in fontImage.
inline constexpr int fontCellTop(int code)
{
    return fontBandPitch * fontBandOf(code) + 1;
}
inline constexpr int fontCellLeft(int code)
{
    return fontCellPitch * fontCellOf(code) - glyphWidth;
}

} // namespace visuals
