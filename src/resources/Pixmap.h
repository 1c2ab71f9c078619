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
