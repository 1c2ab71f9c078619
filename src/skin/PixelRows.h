// PixelRows: the per-frame pixel row loops, written so the compiler can vectorise them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin {

// Arguments in the order of visuals/PixelAccess.h: target, then source.

// Calls step(first pixel of the step) for each eight-pixel step along a row
// of at least eight pixels. The last step ends at the row's last pixel and
// may overlap the one before, so the loops that use it must give the same
// pixels when a pixel is handled twice.
template <typename Step> [[gnu::always_inline]] inline void eightPixelSteps(std::size_t pixels, Step step)
{
    for (std::size_t block = 0; block < pixels; block += 8)
        step(block < pixels - 8 ? block : pixels - 8);
}

// Copies `pixels` red-first pixels from `source` onto blue-first `target`,
// only where the source alpha is 255; the target's fourth byte is kept.
// True when a target pixel changed. The rows must not overlap. Any thread, on
// buffers it owns.
bool drawOpaqueRow(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels);

// The pixels [first, end) of a row; empty when first >= end.
struct PixelSpan {
    std::size_t first = 0;
    std::size_t end = 0;
    bool empty() const { return first >= end; }
};

// drawOpaqueRow that writes only the pixels from the first to the last one
// it changes, and returns that span (empty: the row already shows the
// picture). Any thread, on buffers it owns.
PixelSpan drawOpaqueSpan(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels);
// The same in plain vector code, which drawOpaqueSpan uses where the
// processor has no 256-bit byte shuffles (tests compare the two).
PixelSpan drawOpaqueSpanPlain(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels);

// Pixels [left, right) of rows [top, bottom); empty when left >= right.
struct PixelBox {
    std::size_t left = 0;
    std::size_t top = 0;
    std::size_t right = 0;
    std::size_t bottom = 0;
    bool empty() const { return left >= right; }
};

// drawOpaqueSpan on `rows` rows of `pixels` pixels, each row `targetStride`
// (`sourceStride`) bytes after the one before: the box from the first to the
// last row changed and from the leftmost to the rightmost pixel changed in
// them (empty: nothing changed). Any thread, on buffers it owns.
PixelBox drawOpaqueRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows);

// drawOpaqueRows without looking for what changed, for a picture that
// changes nearly everywhere, where the search would cost more than it
// saves: the same pixels drawn. Any thread, on buffers it owns.
void drawOpaqueRowsWhole(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows);
// The same in plain vector code (tests compare the two).
void drawOpaqueRowsWholePlain(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows);

// drawOpaqueRowsWhole for a picture whose alpha is 255 at every pixel:
// each pixel is copied with red and blue swapped and the target's fourth
// byte kept, without the test of the alpha. The same bytes as
// drawOpaqueRowsWhole for such a picture. With `converted`, rows laid out
// as the target's: the same pass also leaves there what
// copyColourClearFourth would copy from the drawn target. Any thread, on
// buffers it owns.
void copyOpaqueRowsWhole(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows, std::uint8_t* converted = nullptr);
// The same in plain vector code (tests compare the two).
void copyOpaqueRowsWholePlain(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
    std::size_t sourceStride, std::size_t pixels, std::size_t rows, std::uint8_t* converted = nullptr);

// Whether the processor runs AVX2, which the row loops here use when it
// does (read once).
bool processorHasAvx2();

// Copies colour bytes 0..2 of each of `pixels` pixels and writes 0 to byte 3.
// The rows must not overlap. Any thread, on buffers it owns.
void copyColourClearFourth(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels);

} // namespace skin
