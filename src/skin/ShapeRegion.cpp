// ShapeRegion: exclusive-or rows, membership, rectangles, alpha builders.
#include "skin/ShapeRegion.h"

#include "platform/PixelWords.h"

#include <algorithm>

namespace skin {
namespace {

    // Keeps the row's toggles sorted; a column already present is removed instead of added, so two
    // spans meeting at one column join. Example: toggles {0, 10} with [3, 5) toggled become {0, 3,
    // 5, 10}.
    void toggle(std::vector<int>& toggles, int column)
    {
        const auto place = std::lower_bound(toggles.begin(), toggles.end(), column);
        if (place != toggles.end() && *place == column)
            toggles.erase(place);
        else
            toggles.insert(place, column);
    }

    bool passes(std::uint8_t alpha, AlphaTest test)
    {
        // notTransparent accepts any alpha above 0; fullyOpaque accepts only opaqueAlpha.
        return test == AlphaTest::notTransparent ? alpha != 0 : alpha == platform::opaqueAlpha;
    }
} // namespace

ShapeRegion::ShapeRegion(int width, int height)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , toggles_(static_cast<std::size_t>(height_))
{
    // With a width of 0 every row keeps no toggles, so contains is false everywhere and rectangles
    // gives nothing.
    if (width_ > 0) {
        for (std::vector<int>& row : toggles_)
            row = { 0, width_ };
    }
}

void ShapeRegion::exclusiveOrRow(int row, int left, int right)
{
    // Rows outside the area and empty spans change nothing; left and right are not clamped to the
    // width.
    if (row < 0 || row >= height_ || left >= right)
        return;
    std::vector<int>& toggles = toggles_[static_cast<std::size_t>(row)];
    toggle(toggles, left);
    toggle(toggles, right);
}

bool ShapeRegion::contains(int x, int y) const
{
    if (y < 0 || y >= height_)
        return false;
    const std::vector<int>& toggles = toggles_[static_cast<std::size_t>(y)];
    // Inside when an odd number of toggles lie at or left of x.
    const auto count = std::upper_bound(toggles.begin(), toggles.end(), x) - toggles.begin();
    return count % 2 == 1;
}

platform::Region ShapeRegion::rectangles() const
{
    platform::Region region;
    int bandTop = 0;
    // The loop runs to height_ itself so the band still open after the last row is written out.
    for (int row = 1; row <= height_; ++row) {
        const auto& bandToggles = toggles_[static_cast<std::size_t>(bandTop)];
        if (row < height_ && toggles_[static_cast<std::size_t>(row)] == bandToggles)
            continue;
        // Toggles taken in pairs: each pair is one span [start, end) of the band.
        for (std::size_t index = 0; index + 1 < bandToggles.size(); index += 2)
            region.push_back({ bandToggles[index], bandTop, bandToggles[index + 1], row });
        bandTop = row;
    }
    return region;
}

ShapeRegion buildRegion(const std::uint8_t* skinPixels, int width, int height, AlphaTest test)
{
    ShapeRegion region(width, height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* pixel = skinPixels
            + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * platform::bytesPerPixel;
        int column = 0;
        while (column < width) {
            // Passing pixels are skipped; each run of failing pixels is cut out by a single
            // exclusive-or. Example: width 10 with pixels 3 and 4 failing leaves toggles {0, 3, 5,
            // 10}.
            if (passes(pixel[column * platform::bytesPerPixel + platform::alphaByte], test)) {
                ++column;
                continue;
            }
            const int runStart = column;
            while (column < width
                && !passes(pixel[column * platform::bytesPerPixel + platform::alphaByte], test))
                ++column;
            region.exclusiveOrRow(row, runStart, column);
        }
    }
    return region;
}

} // namespace skin
