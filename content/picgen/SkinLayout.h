// SkinLayout: where the program puts every widget on the 350 × 368 skin, and
// the size of every picture it reads. The pictures are drawn to fit these.
#pragma once

#include <array>

namespace picgen {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
};

inline constexpr int skinWidth = 350;
inline constexpr int skinHeight = 368;

enum class ButtonIcon { previous, stop, play, next, quit, minimise };

struct ButtonPlace {
    const char* normalName;
    const char* pressedName;
    Rect rect;
    ButtonIcon icon;
};

// In the order the program adds them (a later one covers an earlier one).
inline constexpr std::array<ButtonPlace, 6> buttonPlaces { {
    { "prev1.tga", "prev2.tga", { 98, 150, 13, 26 }, ButtonIcon::previous },
    { "stop_1.tga", "stop_2.tga", { 98, 176, 12, 19 }, ButtonIcon::stop },
    { "play_1.tga", "play_2.tga", { 99, 195, 13, 15 }, ButtonIcon::play },
    { "next_1.tga", "next_2.tga", { 101, 209, 17, 24 }, ButtonIcon::next },
    { "quit_1.tga", "quit_2.tga", { 314, 121, 13, 16 }, ButtonIcon::quit },
    { "mini_1.tga", "mini_2.tga", { 313, 152, 13, 16 }, ButtonIcon::minimise },
} };

inline constexpr Rect rightMeterRect { 298, 336, 52, 32 };
inline constexpr Rect leftMeterRect { 0, 336, 52, 32 };
inline constexpr Rect scrollStripRect { 67, 346, 215, 15 };
inline constexpr Rect backPanelRect { 91, 265, 156, 45 };

// The meters never draw these rows and columns (meter-local coordinates):
// the right one its last two rows and columns, the left one its first three.
inline constexpr int rightMeterMaskFromRow = 30;
inline constexpr int rightMeterMaskFromColumn = 50;
inline constexpr int leftMeterMaskBelowRow = 3;
inline constexpr int leftMeterMaskBelowColumn = 3;

inline constexpr int meterLevels = 5; // eq_1 … eq_5
inline constexpr int figureFrameCount = 8;
inline constexpr int figureWidth = 39;
inline constexpr int figureHeight = 53;
// Rows of a figure frame that the panel shows, and the last frame column that
// stays visible from that row down (the title is restored right of it).
inline constexpr int figureVisibleRows = 45;
inline constexpr int figureMaskFromRow = 21;
inline constexpr int figureMaskLastColumn = 25;

// Colours the program paints over the pictures (red, green, blue).
inline constexpr std::array<int, 3> panelTextColour { 137, 158, 170 };
inline constexpr std::array<int, 3> stripColour { 20, 41, 53 };

} // namespace picgen
