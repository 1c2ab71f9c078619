// ShapeRegion: a window region built row by row with exclusive-or of one-row
// rectangles, and the region builders for a skin's alpha channel.
#pragma once

#include "platform/WindowTypes.h"

#include <cstdint>
#include <vector>

namespace skin {

// A region of a width × height area kept as, per row, the sorted columns at
// which membership toggles. Exclusive-or of a row span toggles its two ends.
class ShapeRegion {
public:
    // Starts as the whole rectangle (0, 0)..(width, height).
    ShapeRegion(int width, int height);

    // Exclusive-or of the one-row rectangle [left, right) × [row, row + 1).
    void exclusiveOrRow(int row, int left, int right);
    bool contains(int x, int y) const;
    // Disjoint rectangles; rows with the same spans are merged into bands.
    platform::Region rectangles() const;

private:
    int width_;
    int height_;
    std::vector<std::vector<int>> toggles_; // per row
};

enum class AlphaTest { notTransparent, fullyOpaque };

// Removes from the whole rectangle every maximal run of pixels that fail the
// test, one exclusive-or per run in scanning order. skinPixels are blue-first.
ShapeRegion buildRegion(const std::uint8_t* skinPixels, int width, int height, AlphaTest test);

} // namespace skin
