// The two pointer shapes and the handlers that switch between them. Window
// thread only.
#pragma once

#include <cstdint>

namespace app {

struct AppState;

// Makes the arrow and the hand from the program's pointer resources.
void loadPointers(AppState& state);
// Hover handler of the buttons; argument: the AppState. The hand, unless it
// shows already.
void showHandPointer(void* state, std::uint32_t time);
// Pointer moves over no widget and window creation; argument: the AppState.
// The arrow, unless it shows already.
void showNormalPointer(void* state, std::uint32_t time);
// Hover handler of the back panel; argument: the AppState. The hand in hidden
// mode, else nothing.
void panelHoverPointer(void* state, std::uint32_t time);

} // namespace app
