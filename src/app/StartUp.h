// The start-up sequence of the music disk. Window thread only.
#pragma once

#include <string>

namespace app {

struct AppState;

// Process exit statuses of start-up.
inline constexpr int exitAfterFailure = 1; // a fatal start-up failure (also after quit)
inline constexpr int exitAfterWrongMagic = -1; // "data.bin" is not our archive

// Brings the program up in `state` from the built-in data and the disk at
// diskPath, builds the window and its widgets and runs the window's event loop.
// Quitting ends the process from inside the loop; the status returned here (1)
// is for a window that could not be made, a missing display or a loop that ended.
int appMain(AppState& state, const std::string& diskPath);

} // namespace app
