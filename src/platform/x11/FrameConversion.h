// Copies rectangles of a blue-first frame into an X image: magnified by a
// whole factor (nearest neighbour) and, for a window with its own alpha,
// with each pixel's opacity as premultiplied alpha. No X calls.
#pragma once

#include "platform/WindowTypes.h"

#include <cstddef>
#include <cstdint>

namespace platform {

struct FrameTarget {
    std::uint8_t* data = nullptr; // the image's first row
    std::size_t stride = 0; // bytes per image row
    int scale = 1; // each frame pixel becomes scale × scale image pixels
    // frameWidth × frame height opacities (0 to 255), rows from the top; null:
    // byte 3 is copied as it is. With opacities, byte 3 becomes the opacity and
    // each colour byte is limited to it, so the result is valid premultiplied
    // colour whatever the frame holds.
    const std::uint8_t* opacity = nullptr;
    // The frame pixel that lands at the image's first pixel: an image may hold
    // only a rectangle of the frame, its rows as long as the rectangle's.
    int left = 0;
    int top = 0;
};

// Frame pixel (x, y) lands at image pixel ((x − left) × scale, (y − top) × scale);
// the rectangle must lie right of and below (left, top).
void convertRectangle(
    const std::uint8_t* frame, int frameWidth, const Rectangle& rectangle, const FrameTarget& target);

} // namespace platform
