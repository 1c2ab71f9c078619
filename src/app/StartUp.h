// The start-up sequence of the music disk. Window thread only.
#pragma once

namespace app {

// Process exit statuses of start-up.
inline constexpr int exitAfterFailure = 1; // a fatal start-up failure (also after quit)
inline constexpr int exitAfterWrongMagic = -1; // "data.bin" is not our archive

// Brings the program up from the built-in data and "./data.bin" and returns
// the process exit status.
int appMain();

} // namespace app
