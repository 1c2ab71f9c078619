// The program-wide table of skin windows that events are routed through.
#pragma once

#include "platform/WindowTypes.h"

namespace skin {

class SkinWindow;

inline constexpr int windowRegistryCapacity = 300;

// Appends the window; false when the table is full. Window thread only.
bool registerWindow(SkinWindow& window);
// Drops the window's entry (a destroyed window receives no more events).
void unregisterWindow(const SkinWindow& window);
// The number of registrations so far (never decreases; names window classes).
int registeredWindowCount();
// The window whose handle matches; for a created event with no match, the
// first registered window that has no handle yet, which is bound to it.
SkinWindow* findWindow(platform::WindowHandle handle, platform::WindowEventType type);

} // namespace skin
