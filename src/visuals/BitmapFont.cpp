// Glyph strip construction and the glyph and text drawing routines.
#include "visuals/BitmapFont.h"

#include "visuals/FontImage.h"
#include "visuals/PixelAccess.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace visuals {

namespace {

    constexpr char lineFeed = '\n';
    constexpr char tab = '\t';

    // Alpha of a drawn pixel: opacity × 255 truncated toward zero, its low 8 bits.
    std::uint8_t alphaOf(float opacity)
    {
        const float scaled = opacity * 255.0f;
        // NOTE: only the low byte matters; values no int can hold get alpha 0
        // rather than an undefined conversion.
        if (!(std::fabs(scaled) < 2147483647.0f))
            return 0;
        return static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled));
    }

} // namespace

int BitmapFont::buildFont()
{
    textCursorX = 0;
    textCursorY = 0;
    // Glyph 0 has no cell and keeps the fill; texts end at code 0 and never draw it.
    strip_.assign(static_cast<std::size_t>(stripRows * stripColumns), 255);
    for (int glyph = 1; glyph < glyphCount; ++glyph) {
        const int top = fontCellTop(glyph);
        const int left = fontCellLeft(glyph);
        for (int j = 0; j < glyphHeight; ++j) {
            for (int i = 0; i < glyphWidth; ++i) {
                const std::uint8_t source = fontImage[(top + j) * fontImageColumns + left + i];
                strip_[static_cast<std::size_t>(j * stripColumns + glyphWidth * glyph + i)]
                    = source != 0 ? 1 : 0;
            }
        }
    }
    inkRows_.assign(static_cast<std::size_t>(glyphCount * stripRows), 0);
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        for (int j = 0; j < stripRows; ++j) {
            std::uint8_t& ink = inkRows_[static_cast<std::size_t>(glyph * stripRows + j)];
            for (int i = 0; i < glyphWidth; ++i)
                if (strip_[static_cast<std::size_t>(j * stripColumns + glyphWidth * glyph + i)] != 0)
                    ink = static_cast<std::uint8_t>(ink | 1u << i);
        }
    }
    return 1;
}

bool BitmapFont::drawsCharacter(char ch)
{
    const int code = std::toupper(static_cast<unsigned char>(ch));
    return ch == ' ' || (code >= firstGlyphCode && code <= lastGlyphCode);
}

int BitmapFont::visibleTextCharacters(int width)
{
    // Character i has its left edge at 7 (i + 1) and is drawn while that edge
    // lies left of width - 7 (drawGlyph).
    return std::max(0, (width - glyphWidth - 1) / textAdvance);
}

std::uint8_t BitmapFont::stripAt(int glyph, int row, int column) const
{
    if (strip_.empty() || glyph < 0 || glyph >= glyphCount || row < 0 || row >= stripRows || column < 0
        || column >= glyphWidth)
        return 0;
    return strip_[static_cast<std::size_t>(row * stripColumns + glyphWidth * glyph + column)];
}

void BitmapFont::drawClipped(float opacity, int red, int green, int blue, int x, int y,
    resources::Pixmap pixels, int width, int height, char ch, CaseMapping mapping, Columns columns) const
{
    if (pixels == nullptr || strip_.empty())
        return;
    const int code = mapping == CaseMapping::upperCase ? std::toupper(static_cast<unsigned char>(ch))
                                                       : static_cast<unsigned char>(ch);
    // Codes 128..255 are negative as signed bytes and have no glyph.
    const int glyph = static_cast<signed char>(code);
    if (glyph < 0)
        return;
    const std::uint8_t colour[bytesPerPixel] = { static_cast<std::uint8_t>(red),
        static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), alphaOf(opacity) };
    const std::uint32_t pixel = platform::loadPixel(colour);
    // The part of the 7 × 14 box that lies inside the target.
    const std::int64_t left = x;
    const std::int64_t top = y;
    const std::int64_t firstAllowed = std::max(0, columns.first);
    const std::int64_t endAllowed = std::min(width, columns.end);
    const int firstColumn = static_cast<int>(std::clamp<std::int64_t>(firstAllowed - left, 0, glyphWidth));
    const int endColumn = static_cast<int>(std::clamp<std::int64_t>(endAllowed - left, 0, glyphWidth));
    const int firstRow = static_cast<int>(std::clamp<std::int64_t>(-top, 0, glyphHeight));
    const int endRow = static_cast<int>(std::clamp<std::int64_t>(height - top, 0, glyphHeight));
    if (firstColumn >= endColumn)
        return;
    // The columns of the box, as bits of a glyph row.
    const unsigned columnBits = (1u << endColumn) - (1u << firstColumn);
    const std::uint8_t* inkRows = &inkRows_[static_cast<std::size_t>(glyph * stripRows)];
    for (int j = firstRow; j < endRow; ++j) {
        // Inside the clipped box both coordinates fit the target: the
        // glyph's column i of this row is target pixel rowStart + i.
        const std::int64_t rowStart = (top + j) * width + left;
        for (unsigned ink = inkRows[j] & columnBits; ink != 0; ink &= ink - 1) {
            const auto index = static_cast<std::size_t>(rowStart + std::countr_zero(ink));
            platform::storePixel(pixels + index * bytesPerPixel, pixel);
        }
    }
}

void BitmapFont::drawGlyph(float opacity, int red, int green, int blue, int x, int y,
    resources::Pixmap pixels, int width, int height, char ch) const
{
    // One spare column at the right and one spare row at the bottom: a glyph
    // at x = width - 8 is drawn, at x = width - 7 it is not.
    const bool placed = static_cast<std::int64_t>(x) < static_cast<std::int64_t>(width) - glyphWidth
        && static_cast<std::int64_t>(y) < static_cast<std::int64_t>(height) - glyphHeight && x >= -glyphWidth
        && y >= -glyphHeight;
    if (placed)
        drawClipped(opacity, red, green, blue, x, y, pixels, width, height, ch, CaseMapping::upperCase, { 0, width });
}

void BitmapFont::drawScrollGlyph(float opacity, int red, int green, int blue, int x, int y,
    resources::Pixmap pixels, int width, int height, char ch) const
{
    if (x >= -glyphWidth && x <= width)
        drawClipped(opacity, red, green, blue, x, y, pixels, width, height, ch, CaseMapping::asIs, { 0, width });
}

int BitmapFont::drawTextf(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
    int height, const char* format, ...)
{
    if (opacity == 0.0f)
        return 0;
    char text[formatBufferSize];
    int length = 0;
    if (format != nullptr) {
        std::va_list values;
        va_start(values, format);
        const int written = std::vsnprintf(text, sizeof text, format, values);
        va_end(values);
        length = std::clamp(written, 0, formatBufferSize - 1);
    }
    drawCharacters(opacity, red, green, blue, pixels, width, height, text, length);
    return 1;
}

int BitmapFont::drawText(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
    int height, const char* text)
{
    if (opacity == 0.0f)
        return 0;
    // As formatted into the buffer: cut where that would cut.
    const auto length = text != nullptr ? static_cast<int>(strnlen(text, formatBufferSize - 1)) : 0;
    drawCharacters(opacity, red, green, blue, pixels, width, height, text, length);
    return 1;
}

void BitmapFont::drawCharacters(float opacity, int red, int green, int blue, resources::Pixmap pixels, int width,
    int height, const char* text, int length)
{
    // Skip the characters whose left edge, x + 7 i, would lie left of 0.
    std::int64_t x = textCursorX;
    std::int64_t first = 0;
    if (x < 0) {
        first = (textAdvance - 1 - x) / textAdvance;
        x += textAdvance * first;
    }
    for (std::int64_t i = first; i < length; ++i) {
        x += textAdvance;
        // Left edges only grow: once past the right edge nothing more is drawn.
        if (x >= width)
            break;
        textCursorX = static_cast<std::int32_t>(x);
        drawGlyph(opacity, red, green, blue, textCursorX, textCursorY, pixels, width, height,
            text[static_cast<std::size_t>(i)]);
    }
    textCursorX = 0;
    textCursorY = 0;
}

int BitmapFont::drawScrollText(float opacity, int red, int green, int blue, resources::Pixmap pixels,
    int width, int height, int count, const char* text)
{
    return drawScrollTextColumns(opacity, red, green, blue, pixels, width, height, count, text, 0, width);
}

int BitmapFont::drawScrollTextColumns(float opacity, int red, int green, int blue, resources::Pixmap pixels,
    int width, int height, int count, const char* text, int firstColumn, int endColumn)
{
    std::int64_t x = textCursorX;
    const std::int64_t lastLeftEdge = static_cast<std::int64_t>(width) - glyphWidth - 1;
    // Characters that end up at x <= 0 (and not past the last left edge) are
    // neither drawn nor end the loop: step over the text already scrolled by.
    const std::int64_t skipLimit = std::min<std::int64_t>(0, lastLeftEdge);
    int first = 0;
    if (text != nullptr && count > 0 && x + scrollAdvance <= skipLimit) {
        first = static_cast<int>(std::min<std::int64_t>((skipLimit - x) / scrollAdvance, count));
        x += static_cast<std::int64_t>(first) * scrollAdvance;
    }
    for (int j = first; text != nullptr && j < count; ++j) {
        x += scrollAdvance;
        if (x > lastLeftEdge)
            break;
        const char ch = text[j];
        // drawScrollGlyph's test always holds here (0 < x < width).
        if (x > 0 && ch != lineFeed && ch != tab)
            drawClipped(opacity, red, green, blue, static_cast<int>(x), textCursorY, pixels, width, height, ch,
                CaseMapping::asIs, { firstColumn, endColumn });
    }
    textCursorX = 0;
    textCursorY = 0;
    return 1;
}

} // namespace visuals
