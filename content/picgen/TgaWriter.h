// TgaWriter: uncompressed true-colour TGA files, bottom row first, as the
// program's picture readers take them.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace picgen {

enum class TgaLayout {
    bgr24, // 3 bytes a pixel: blue, green, red
    bgra32, // 4 bytes a pixel: blue, green, red, alpha
    // 4 bytes a pixel with red and blue exchanged in the file (red, green,
    // blue, alpha): for pictures the program copies into red-first targets
    // without reordering, so they show the canvas's own colours.
    rgba32Exchanged,
};

inline constexpr int tgaHeaderSize = 18;

int bytesPerPixel(TgaLayout layout);
std::vector<std::uint8_t> encodeTga(const Canvas& canvas, TgaLayout layout);

} // namespace picgen
