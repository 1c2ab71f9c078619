// ChangedArea: adding, merging and bounding the list of changed rectangles.
#include "platform/ChangedArea.h"

#include <algorithm>

namespace platform {
namespace {
    // Edges count as inside, so two equal rectangles each contain the other.
    bool contains(const Rectangle& outer, const Rectangle& inner)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
            && inner.bottom <= outer.bottom;
    }
} // namespace

// Negative sizes become 0; the list is dropped because its rectangles were clipped to the old
// frame.
void ChangedArea::resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    rectangles_.clear();
}

void ChangedArea::add(Rectangle rectangle)
{
    // Clipped to the frame: in a 100 × 50 frame, left -10, top 40, right 30, bottom 60 becomes
    // left 0, top 40, right 30, bottom 50.
    rectangle.left = std::max(rectangle.left, 0);
    rectangle.top = std::max(rectangle.top, 0);
    rectangle.right = std::min(rectangle.right, width_);
    rectangle.bottom = std::min(rectangle.bottom, height_);
    if (rectangle.left >= rectangle.right || rectangle.top >= rectangle.bottom)
        return;
    // A duplicate stops here, before any listed rectangle is erased.
    for (const Rectangle& listed : rectangles_) {
        if (contains(listed, rectangle))
            return;
    }
    std::erase_if(rectangles_, [&](const Rectangle& listed) { return contains(rectangle, listed); });
    if (rectangles_.size() < maximumRectangles) {
        rectangles_.push_back(rectangle);
        return;
    }
    // The 17th rectangle joins the other 16, and all of them collapse into their bounding box.
    rectangles_.push_back(rectangle);
    rectangles_.assign(1, regionBounds(rectangles_));
}

void ChangedArea::add(const Region& rectangles)
{
    for (const Rectangle& rectangle : rectangles)
        add(rectangle);
}

void ChangedArea::addAll()
{
    // Clearing first is not needed for correctness, since add would drop every covered rectangle
    // anyway.
    rectangles_.clear();
    add(Rectangle { 0, 0, width_, height_ });
}

bool ChangedArea::coversAll() const
{
    // Only a single rectangle equal to the whole frame counts.
    return rectangles_.size() == 1 && rectangles_.front() == Rectangle { 0, 0, width_, height_ } && width_ > 0
        && height_ > 0;
}

} // namespace platform
