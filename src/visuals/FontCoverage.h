// What the built-in font can show, apart from the font itself: which
// characters have glyphs and how many characters fit a width. The disk
// packer checks names with it without the visuals library.
#pragma once

#include "visuals/FontImage.h"

#include <algorithm>
#include <cctype>

namespace visuals {

// Pixels from one character's left edge to the next one's.
inline constexpr int fontTextAdvance = 7;

// Whether ch shows as itself in formatted text: a blank or a code whose
// upper-case form has a glyph. Other characters (bytes 128 to 255 among
// them, so every byte of a multi-byte UTF-8 character) draw nothing.
inline bool fontDrawsCharacter(char ch)
{
    const int code = std::toupper(static_cast<unsigned char>(ch));
    return ch == ' ' || (code >= firstGlyphCode && code <= lastGlyphCode);
}

// How many characters of a formatted text drawn from cursor 0 into a target
// `width` pixels wide are shown; the rest fall past the right edge.
inline constexpr int fontVisibleCharacters(int width)
{
    // Character i has its left edge at 7 (i + 1) and is drawn while that edge
    // lies left of width - 7.
    return std::max(0, (width - glyphWidth - 1) / fontTextAdvance);
}

} // namespace visuals
