// Glyph strip construction and the glyph and text drawing routines.
#include "visuals/BitmapFont.h"

#include "skin/PixelRows.h"
#include "visuals/FontCoverage.h"
#include "visuals/FontImage.h"
#include "visuals/PixelAccess.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    return fontDrawsCharacter(ch);
}

int BitmapFont::visibleTextCharacters(int width)
{
    return fontVisibleCharacters(width);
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
        drawClipped(
            opacity, red, green, blue, x, y, pixels, width, height, ch, CaseMapping::upperCase, { 0, width });
}

void BitmapFont::drawScrollGlyph(float opacity, int red, int green, int blue, int x, int y,
    resources::Pixmap pixels, int width, int height, char ch) const
{
    if (x >= -glyphWidth && x <= width)
        drawClipped(
            opacity, red, green, blue, x, y, pixels, width, height, ch, CaseMapping::asIs, { 0, width });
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
    return drawWholeText(opacity, red, green, blue, pixels, width, height, text, RowStores::blended);
}

int BitmapFont::drawTextPlain(float opacity, int red, int green, int blue, resources::Pixmap pixels,
    int width, int height, const char* text)
{
    return drawWholeText(opacity, red, green, blue, pixels, width, height, text, RowStores::plain);
}

int BitmapFont::drawWholeText(float opacity, int red, int green, int blue, resources::Pixmap pixels,
    int width, int height, const char* text, RowStores stores)
{
    if (opacity == 0.0f)
        return 0;
    // As formatted into the buffer: cut where that would cut.
    const auto length = text != nullptr ? static_cast<int>(strnlen(text, formatBufferSize - 1)) : 0;
    drawCharacters(opacity, red, green, blue, pixels, width, height, text, length, stores);
    return 1;
}

namespace {

    // The upper-case form of a byte as the C locale's toupper gives it: only
    // a to z change.
    inline int upperCaseCode(char ch)
    {
        const auto code = static_cast<unsigned char>(ch);
        return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
    }

    // The glyphs of one text line, all at the same rows: what each glyph
    // needs and what is the same for all of them.
    struct TextLine {
        resources::Pixmap pixels = nullptr;
        std::size_t stride = 0; // bytes from one target row to the next
        std::int64_t width = 0;
        std::int64_t top = 0; // the target row of the glyphs' first drawn row
        int firstRow = 0; // the glyphs' rows drawn: [firstRow, endRow)
        int endRow = 0;
        std::uint32_t pixel = 0;
        const std::uint8_t* inkRows = nullptr; // glyph g's row j at g * 14 + j
    };

    // Draws characters first to length - 1 of text, character i with its left
    // edge at x + 7 (i - first + 1), while that edge lies left of width - 7:
    // every glyph drawn lies whole inside the columns. `drawRow` writes the
    // pixel at the set bits of one glyph row, bit i at the row's pixel i.
    template <typename DrawRow>
    [[gnu::always_inline]] inline void drawLineWith(const TextLine& line, const char* text,
        std::int64_t first, std::int64_t length, std::int64_t x, DrawRow drawRow)
    {
        const std::int64_t lastLeftEdge = line.width - glyphWidth - 1;
        const int firstRow = line.firstRow;
        const int endRow = line.endRow;
        const std::size_t stride = line.stride;
        const std::uint32_t pixel = line.pixel;
        std::uint8_t* const top
            = line.pixels + static_cast<std::size_t>(line.top * line.width) * bytesPerPixel;
        for (std::int64_t i = first; i < length; ++i) {
            x += BitmapFont::textAdvance;
            if (x > lastLeftEdge)
                break;
            // Codes 128..255 are negative as signed bytes and have no glyph.
            const int glyph = static_cast<signed char>(upperCaseCode(text[static_cast<std::size_t>(i)]));
            if (glyph < 0)
                continue;
            const std::uint8_t* ink = line.inkRows + glyph * BitmapFont::stripRows;
            std::uint8_t* row = top + static_cast<std::size_t>(x) * bytesPerPixel;
            for (int j = firstRow; j < endRow; ++j, row += stride)
                drawRow(row, ink[j], pixel);
        }
    }

    void drawLinePlain(
        const TextLine& line, const char* text, std::int64_t first, std::int64_t length, std::int64_t x)
    {
        drawLineWith(line, text, first, length, x, [](std::uint8_t* row, unsigned ink, std::uint32_t pixel) {
            for (; ink != 0; ink &= ink - 1)
                platform::storePixel(
                    row + static_cast<std::size_t>(std::countr_zero(ink)) * bytesPerPixel, pixel);
        });
    }

#if defined(__x86_64__)
#define MUSICDISK_BLENDED_TEXT_ROWS 1
    // A glyph row as eight pixels read, blended and written back: the row's
    // ink bit i, shifted into the sign bit of lane i, picks the colour. The
    // eighth pixel, never ink, is written back as it was; it lies inside the
    // target's row because a drawn glyph's left edge is left of width - 7.
    __attribute__((target("avx2"))) void drawLineBlended(
        const TextLine& line, const char* text, std::int64_t first, std::int64_t length, std::int64_t x)
    {
        const __m256 colour = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(line.pixel)));
        const __m256i bitToSign = _mm256_setr_epi32(31, 30, 29, 28, 27, 26, 25, 24);
        drawLineWith(
            line, text, first, length, x, [ colour,
                bitToSign ](std::uint8_t * row, unsigned ink, std::uint32_t) __attribute__((target("avx2"))) {
                auto* pixels = reinterpret_cast<float*>(row);
                const __m256 choose = _mm256_castsi256_ps(
                    _mm256_sllv_epi32(_mm256_set1_epi32(static_cast<int>(ink)), bitToSign));
                _mm256_storeu_ps(pixels, _mm256_blendv_ps(_mm256_loadu_ps(pixels), colour, choose));
            });
    }
#endif

} // namespace

void BitmapFont::drawCharacters(float opacity, int red, int green, int blue, resources::Pixmap pixels,
    int width, int height, const char* text, int length, RowStores stores)
{
    // Skip the characters whose left edge, x + 7 i, would lie left of 0.
    std::int64_t x = textCursorX;
    std::int64_t first = 0;
    if (x < 0) {
        first = (textAdvance - 1 - x) / textAdvance;
        x += textAdvance * first;
    }
    // Every glyph of the line has the same rows: drawGlyph's test on y, and
    // the clipping of the rows, hold for all of them or for none. Columns
    // need no clipping: a glyph is drawn only when it lies whole inside.
    const std::int64_t y = textCursorY;
    const bool rowsPlaced = y < static_cast<std::int64_t>(height) - glyphHeight && y >= -glyphHeight;
    textCursorX = 0;
    textCursorY = 0;
    if (pixels == nullptr || strip_.empty() || !rowsPlaced || length <= first)
        return;
    const std::uint8_t colour[bytesPerPixel] = { static_cast<std::uint8_t>(red),
        static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), alphaOf(opacity) };
    TextLine line;
    line.pixels = pixels;
    line.stride = static_cast<std::size_t>(width) * bytesPerPixel;
    line.width = width;
    line.firstRow = static_cast<int>(std::max<std::int64_t>(-y, 0));
    line.endRow = glyphHeight; // y + 14 < height
    line.top = y + line.firstRow;
    line.pixel = platform::loadPixel(colour);
    line.inkRows = inkRows_.data();
#if defined(MUSICDISK_BLENDED_TEXT_ROWS)
    if (stores == RowStores::blended && skin::processorHasAvx2()) {
        drawLineBlended(line, text, first, length, x);
        return;
    }
#endif
    drawLinePlain(line, text, first, length, x);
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
            drawClipped(opacity, red, green, blue, static_cast<int>(x), textCursorY, pixels, width, height,
                ch, CaseMapping::asIs, { firstColumn, endColumn });
    }
    textCursorX = 0;
    textCursorY = 0;
    return 1;
}

} // namespace visuals
