// Event handlers that run the playback operations of the program's player,
// and the binding of the visuals' hooks to the program. Window thread only.
#pragma once

#include <cstdint>

namespace app {

struct AppState;

// Button and window-created handlers; argument: the skin window.
void playTuneHandler(void* window, std::uint32_t time);
void stopTuneHandler(void* window, std::uint32_t time);
void nextTuneHandler(void* window, std::uint32_t time);
void previousTuneHandler(void* window, std::uint32_t time);

// Points the visuals' hooks at the player, the hidden-mode flag and the chip tune.
void wireVisualsHooks(AppState& state);

} // namespace app
