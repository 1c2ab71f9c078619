// PixelFont: a 3 × 5 capital-letter pixel font for engraved labels on the
// skin and for the sample text of the composed preview.
#pragma once

#include "Canvas.h"

#include <string_view>

namespace picgen {

inline constexpr int pixelFontGlyphWidth = 3;
inline constexpr int pixelFontGlyphHeight = 5;
inline constexpr int pixelFontAdvance = 4;

// True when the glyph of `character` has ink at (column, row); unknown
// characters are blank.
bool pixelFontInk(char character, int column, int row);

// Width in pixels of `text` drawn at `scale`.
int pixelTextWidth(std::string_view text, int scale);

// Draws `text` with its top-left corner at (left, top), each font pixel a
// scale × scale block.
void drawPixelText(Canvas& canvas, int left, int top, std::string_view text, const Colour& colour, int scale);

// Cuts `text` into the surface: a dark groove with a light lower edge.
void engravePixelText(Canvas& canvas, int left, int top, std::string_view text, float depth);

} // namespace picgen
