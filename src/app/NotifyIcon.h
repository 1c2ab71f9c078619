// The tray icon record, laid out field for field as the shell's notification
// call takes it, and the one shell call that uses it.
#pragma once

#include <cstdint>

namespace platform {
class TrayIcon;
}

namespace app {

// 88 bytes: the record with the 64-byte tip. Handles are kept as 32-bit
// numbers: hWnd is the skin window's system handle, hIcon the icon's resource
// number.
struct NOTIFYICONDATAA {
    std::uint32_t cbSize; // 88 once filled
    std::uint32_t hWnd; // the window that gets the callback message
    std::uint32_t uID; // always 0
    std::uint32_t uFlags; // NIF_* bits that are valid; 0 = not yet filled
    std::uint32_t uCallbackMessage; // message number of clicks on the icon
    std::uint32_t hIcon; // the icon shown
    char szTip[64]; // Windows-1252, zero-terminated
};
static_assert(sizeof(NOTIFYICONDATAA) == 88);

inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;
inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_DELETE = 2;
// The message the skin window gets for mouse activity over the icon.
inline constexpr std::uint32_t trayCallbackMessage = 1025;

// Adds (NIM_ADD) or removes (NIM_DELETE) the icon the record describes, in
// `tray`, the tray area the program installed. 1 on success, 0 otherwise
// (also without a tray area).
int Shell_NotifyIconA(platform::TrayIcon* tray, std::uint32_t operation, const NOTIFYICONDATAA* record);

} // namespace app
