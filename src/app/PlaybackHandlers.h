// Event handlers that run the playback operations of the program's player,
// and the binding of the visuals' hooks to the program. Window thread only.
#pragma once

#include <cstdint>

namespace app {

struct AppState;

// Button and window-created handlers; argument: the AppState, whose window
// playing a tune brings into the library and the tray record.
void playTuneHandler(void* state, std::uint32_t time);
void stopTuneHandler(void* state, std::uint32_t time);
void nextTuneHandler(void* state, std::uint32_t time);
void previousTuneHandler(void* state, std::uint32_t time);

// Points the visuals' hooks at the player, the hidden-mode flag and the chip tune.
void wireVisualsHooks(AppState& state);

} // namespace app
