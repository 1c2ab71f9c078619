// ChangedArea: clipping, merging contained rectangles and the bounding box.
#include "platform/ChangedArea.h"

#include <gtest/gtest.h>

namespace {

using platform::ChangedArea;
using platform::Rectangle;
using platform::Region;

// Checks how ChangedArea keeps the rectangles needing redraw inside a frame of fixed size. Each
// added rectangle is clipped to the frame. It is dropped when empty, outside the frame or inside a
// listed one, and it removes listed rectangles it contains. Past a fixed count the list collapses
// to its bounding box, and addAll, clear and resize reset it wholesale.
TEST(ChangedAreaTest, AddsClipsAndMerges)
{
    struct Case {
        const char* name;
        Region added;
        Region expected;
    };
    // Rectangles read as left, top, right, bottom, with the right and bottom edges outside: { 3,
    // 3, 3, 9 } has no width, and { 0, -9, 10, 0 } ends where the frame begins, so both add
    // nothing.
    const Case cases[] = {
        { "one rectangle", { { 1, 2, 5, 6 } }, { { 1, 2, 5, 6 } } },
        { "clipped to the frame", { { -5, -5, 5, 5 }, { 95, 45, 120, 70 } },
            { { 0, 0, 5, 5 }, { 95, 45, 100, 50 } } },
        { "empty and outside add nothing",
            { { 3, 3, 3, 9 }, { 4, 4, 2, 9 }, { 100, 0, 120, 10 }, { 0, -9, 10, 0 } }, {} },
        { "the same twice", { { 1, 2, 5, 6 }, { 1, 2, 5, 6 } }, { { 1, 2, 5, 6 } } },
        { "inside a listed one", { { 0, 0, 10, 10 }, { 2, 2, 4, 4 } }, { { 0, 0, 10, 10 } } },
        { "covering listed ones", { { 2, 2, 4, 4 }, { 6, 6, 8, 8 }, { 20, 0, 30, 5 }, { 0, 0, 10, 10 } },
            { { 20, 0, 30, 5 }, { 0, 0, 10, 10 } } },
        { "overlapping ones both kept", { { 0, 0, 10, 10 }, { 5, 5, 15, 15 } },
            { { 0, 0, 10, 10 }, { 5, 5, 15, 15 } } },
    };
    for (const Case& c : cases) {
        // A fresh 100 × 50 area per case, so no case sees another's rectangles.
        ChangedArea area(100, 50);
        area.add(c.added);
        EXPECT_EQ(area.rectangles(), c.expected) << c.name;
    }
}

TEST(ChangedAreaTest, TooManyRectanglesBecomeTheirBoundingBox)
{
    ChangedArea area(200, 100);
    for (std::size_t index = 0; index < ChangedArea::maximumRectangles; ++index) {
        const int x = static_cast<int>(index) * 10 + 5;
        area.add(Rectangle { x, 20, x + 2, 22 });
    }
    EXPECT_EQ(area.rectangles().size(), ChangedArea::maximumRectangles);
    area.add(Rectangle { 50, 60, 51, 70 });
    // The box runs from the first rectangle's left 5 to the last one's right, (maximumRectangles −
    // 1) × 10 + 7 = 157, which holds only for a limit of sixteen, and down to the extra
    // rectangle's bottom 70.
    EXPECT_EQ(area.rectangles(), (Region { { 5, 20, 157, 70 } }));
}

TEST(ChangedAreaTest, WholeFrameAndClearing)
{
    ChangedArea area(30, 20);
    EXPECT_TRUE(area.empty());
    EXPECT_FALSE(area.coversAll());
    area.add(Rectangle { 1, 1, 2, 2 });
    area.addAll();
    EXPECT_EQ(area.rectangles(), (Region { { 0, 0, 30, 20 } }));
    EXPECT_TRUE(area.coversAll());
    area.add(Rectangle { 3, 3, 9, 9 });
    EXPECT_TRUE(area.coversAll());
    area.clear();
    EXPECT_TRUE(area.empty());
    area.add(Rectangle { 0, 0, 30, 20 });
    area.resize(10, 10);
    EXPECT_TRUE(area.empty()) << "a new size forgets the list";
    // A default-constructed area has no pixels, so even addAll leaves it empty.
    ChangedArea unsized;
    unsized.addAll();
    EXPECT_TRUE(unsized.empty()) << "a frame without pixels has nothing to change";
}

} // namespace
