// The pointer handlers and the built-in pointer and icon pictures.
#include "AppRig.h"

#include "app/Pointers.h"
#include "app/ProgramArt.h"

namespace app::testing {
namespace {

    using PointerTest = AppRig;

    // Reads one bit from the cursor's one-bit mask, which has 4 bytes (32 pixels) per row with the
    // leftmost pixel in the top bit; e.g. x=7, y=1 reads byte 4, bit 0x01.
    bool maskBit(const platform::CursorImage& image, int x, int y)
    {
        return (image.mask[static_cast<std::size_t>(y * 4 + x / 8)] & (0x80 >> (x % 8))) != 0;
    }

    TEST_F(PointerTest, PicturesHaveTheirSizesAndHotSpotsOnTheShape)
    {
        struct Case {
            int resource;
            int hotX;
            int hotY;
        };
        // Each known cursor resource must carry its hot spot, and the pixel at the hot spot must
        // be set in the mask.
        for (const Case c : { Case { 104, 1, 1 }, Case { 32761, 7, 1 } }) {
            const platform::CursorImage* image = loadCursorResource(c.resource);
            ASSERT_NE(image, nullptr) << c.resource;
            EXPECT_EQ(image->hotSpotX, c.hotX);
            EXPECT_EQ(image->hotSpotY, c.hotY);
            EXPECT_TRUE(maskBit(*image, c.hotX, c.hotY)) << "the hot spot lies on the drawn shape";
        }
        // An unknown resource id gives nullptr, for cursors as for icons.
        EXPECT_EQ(loadCursorResource(105), nullptr);
        const platform::IconImage* icon = loadIconResource(101);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, 32);
        EXPECT_EQ(icon->height, 32);
        EXPECT_EQ(icon->pixels.size(), 32u * 32u);
        // The top byte of each pixel is alpha; index 16 * 32 + 8 is row 16, column 8, which lies
        // inside the round shape.
        EXPECT_EQ(icon->pixels[0] >> 24, 0u) << "a round icon has clear corners";
        EXPECT_EQ(icon->pixels[16 * 32 + 8] >> 24, 255u);
        EXPECT_EQ(loadIconResource(102), nullptr);
    }

    TEST_F(PointerTest, ShapesAreSetOnlyWhenTheyChange)
    {
        loadPointers(state());
        ASSERT_EQ(windowSystem->cursorsMade.size(), 2u);
        const platform::CursorHandle arrow = state().normalPointer;
        const platform::CursorHandle hand = state().handPointer;
        // Handles count from 1 into cursorsMade, so hand - 1 is the hand's picture, with the hot
        // spot of resource 32761.
        EXPECT_EQ(windowSystem->cursorsMade[static_cast<std::size_t>(hand - 1)].hotSpotX, 7);

        // Start-up: forced to the arrow once.
        state().pointerIsHand = true;
        showNormalPointer(&state(), 0);
        showNormalPointer(&state(), 0);
        showHandPointer(&state(), 0);
        showHandPointer(&state(), 0);
        showNormalPointer(&state(), 0);
        // A shape is set only when it differs from the one shown, so the five calls set the cursor
        // three times: the forced arrow, the hand and the arrow again.
        EXPECT_EQ(windowSystem->cursorsSet, (std::vector<platform::CursorHandle> { arrow, hand, arrow }));
        EXPECT_FALSE(state().pointerIsHand);
    }

    TEST_F(PointerTest, BackPanelShowsTheHandOnlyInHiddenMode)
    {
        loadPointers(state());
        // Outside hidden mode, hovering over the back panel sets no cursor at all.
        panelHoverPointer(&state(), 0);
        EXPECT_TRUE(windowSystem->cursorsSet.empty());
        EXPECT_FALSE(state().pointerIsHand);
        state().hiddenMode = true;
        panelHoverPointer(&state(), 0);
        EXPECT_EQ(windowSystem->cursorsSet, (std::vector<platform::CursorHandle> { state().handPointer }));
        EXPECT_TRUE(state().pointerIsHand);
    }

} // namespace
} // namespace app::testing
