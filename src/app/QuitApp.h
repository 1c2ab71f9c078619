// Quitting: the quit button's and the closing window's handler.
#pragma once

#include <cstdint>

namespace app {

inline constexpr int exitAfterQuit = 1;

// Leaves hidden mode (stopping the chip tune), stops and frees the module,
// closes the archive and ends the process at once with status 1: no further
// event is handled and no destructor runs. Argument: the AppState.
void quitApp(void* state, std::uint32_t time);

} // namespace app
