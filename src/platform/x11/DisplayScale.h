// The window's magnification on dense screens: chosen from the environment
// and the server's font resolution, then lowered until the window fits.
#pragma once

#include <string>

namespace platform {

inline constexpr int largestScale = 4;
// Xft.dpi from which a screen counts as dense (twice the usual 96).
inline constexpr double denseScreenDpi = 192;

struct ScaleChoice {
    int scale = 1;
    std::string warning; // one line for stderr when a setting was refused; empty otherwise
};

// MUSICDISK_SCALE when set (an integer from 1 to largestScale), else
// GDK_SCALE when it is an integer, else 2 when the font resolution `xftDpi`
// (0 when unknown) is at least denseScreenDpi, else 1. A value that is set
// but not an integer from 1 to largestScale gives scale 1 and a warning.
// The strings are the variables' values, nullptr when unset.
ScaleChoice chooseScale(const char* musicdiskScale, const char* gdkScale, double xftDpi);

// The largest scale from `scale` down to 1 at which a window of width ×
// height pixels fits a monitor of monitorWidth × monitorHeight (1 when none does).
int fitScale(int scale, int width, int height, int monitorWidth, int monitorHeight);

} // namespace platform
