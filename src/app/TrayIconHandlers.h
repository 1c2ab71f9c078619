// The tray icon: filling its record, minimising into it, and the clicks on it
// that bring the window back, three right-button releases in hidden mode.
// Window thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace skin {
class SkinWindow;
}

namespace app {

struct AppState;

// The tip: an acute accent (0xB4 in Windows-1252), "Quibex zevuruvo#2" and the
// terminating zero, 19 bytes in all.
inline constexpr std::string_view trayTip { "\xB4Quibex zevuruvo#2", 19 };
inline constexpr std::uint32_t trayRightClicksForHiddenMode = 3;

// Fills size, icon, flags, window handle and callback message of the record.
void fillTrayIcon(AppState& state, skin::SkinWindow& window);
// Click handler of the minimise button; argument: the AppState. Shows the
// tray icon with its tip and hides the state's window.
void minimiseToTray(void* state, std::uint32_t time);
// The skin window's handler of the icon's messages (the low 16 bits of
// `parameter`); argument: the AppState. 514 brings the window back in normal
// mode, 517 counts towards hidden mode and brings it back once hidden mode is on.
void onTrayIconMessage(void* state, skin::SkinWindow& window, std::uint32_t parameter);

} // namespace app
