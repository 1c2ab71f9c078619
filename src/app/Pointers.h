// The two pointer shapes and the handlers that switch between them. Window
// thread only.
#pragma once

#include <cstdint>

namespace app {

struct AppState;

// Makes the arrow and the hand from the program's pointer resources.
void loadPointers(AppState& state);
// Hover handler of the buttons (argument ignored): the hand, unless it shows already.
void showHandPointer(void* argument, std::uint32_t time);
// Pointer moves over no widget and window creation (argument ignored): the
// arrow, unless it shows already.
void showNormalPointer(void* argument, std::uint32_t time);
// Hover handler of the back panel: the hand in hidden mode, else nothing.
void panelHoverPointer(void* argument, std::uint32_t time);

} // namespace app
