// The pictures built into the program: the two pointers and the program icon,
// converted at build time from the text art in codegen/art.
#pragma once

#include "platform/WindowTypes.h"

namespace app {

// 32 × 32 monochrome arrow, hot spot (1, 1).
const platform::CursorImage& arrowPointerImage();
// 32 × 32 monochrome pointing hand, hot spot (7, 1).
const platform::CursorImage& handPointerImage();
// 32 × 32 colour icon of the window and the tray.
const platform::IconImage& programIconImage();

// The program's resource numbers and their lookups; null for any other number.
inline constexpr int iconResource = 101;
inline constexpr int arrowPointerResource = 104;
inline constexpr int handPointerResource = 32761;
const platform::CursorImage* loadCursorResource(int number);
const platform::IconImage* loadIconResource(int number);

} // namespace app
