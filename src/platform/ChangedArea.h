// ChangedArea: the parts of a frame that differ from the one shown before.
#pragma once

#include "platform/WindowTypes.h"

#include <cstddef>

namespace platform {

// A short list of rectangles within a width × height frame, kept small: a
// rectangle inside one already listed adds nothing, one that covers listed
// rectangles replaces them, and past `maximumRectangles` the list becomes
// its bounding box. The list may cover more than what changed, never less.
// Plain data; not locked.
class ChangedArea {
public:
    static constexpr std::size_t maximumRectangles = 16;

    ChangedArea() = default;
    ChangedArea(int width, int height) { resize(width, height); }

    // Sets the frame size and forgets the list.
    void resize(int width, int height);
    // Adds a rectangle, clipped to the frame; an empty one adds nothing.
    void add(Rectangle rectangle);
    void add(const Region& rectangles);
    // The whole frame.
    void addAll();
    void clear() { rectangles_.clear(); }

    bool empty() const { return rectangles_.empty(); }
    bool coversAll() const;
    const Region& rectangles() const { return rectangles_; }

private:
    int width_ = 0;
    int height_ = 0;
    Region rectangles_;
};

} // namespace platform
