// Pixmap and ImageSet: the picture types shared by the readers, the skin window
// and the visuals.
#pragma once

#include <cstdint>

namespace resources {

// width × height pixels of 4 bytes, rows from the top down, allocated with
// std::malloc. A pixmap stores no dimensions: the code that uses it knows them.
// Two byte orders are in use: red-first (R, G, B, A: widget pictures, text
// targets) and blue-first (B, G, R, A: the skin, the back buffer, figure frames).
using Pixmap = std::uint8_t*;

// The two byte orders of a pixmap's pixels.
enum class PixelOrder {
    redFirst, // red, green, blue, alpha
    blueFirst, // blue, green, red, alpha
};

// A pixmap together with what its bytes alone do not say. The picture does
// not own its pixels: whoever allocated them releases them (or keeps them for
// the whole run, as the program does).
struct Picture {
    int width = 0;
    int height = 0;
    PixelOrder order = PixelOrder::redFirst;
    Pixmap pixels = nullptr; // width × height × 4 bytes, rows from the top down
};

// Allocates an uninitialised pixmap; null when memory is short.
Pixmap allocatePixmap(int width, int height);
// Releases a pixmap made by allocatePixmap or a reader (null is allowed). The
// program keeps its pictures for the whole run; tests and tools release theirs.
void freePixmap(Pixmap pixmap);

// The three pictures of one widget, all of the same size. A picture widget
// uses only `normal`.
struct ImageSet {
    Pixmap normal = nullptr; // state 0 (idle)
    Pixmap pressed = nullptr; // state 1 (pressed)
    Pixmap hover = nullptr; // state 2 (pointer over the widget)
};

} // namespace resources
