// Win32TrayIcon: the icon in the shell's notification area (Shell_NotifyIconA).
#pragma once

#include "platform/TrayIcon.h"

#include <windows.h>

namespace platform {

class Win32WindowSystem;

// Owned next to the window system; the icon's messages reach the window as
// its callback message (WM_USER + 1), whose low word of lParam is the mouse
// message over the icon, and the window system hands them on as trayMessage
// events. Every mouse message is passed on; only releases (514, 517) act, so a
// quick second press, which arrives as a double-click message, is not counted
// and its release still is.
class Win32TrayIcon final : public TrayIcon {
public:
    explicit Win32TrayIcon(Win32WindowSystem& system);
    ~Win32TrayIcon() override;
    Win32TrayIcon(const Win32TrayIcon&) = delete;
    Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

    bool add(const IconImage& icon, std::string_view tip) override;
    bool remove() override;
    bool shown() const { return shownFor_ != nullptr; }

private:
    Win32WindowSystem& system_;
    HICON icon_ = nullptr;
    HWND shownFor_ = nullptr; // the window the shown icon belongs to
};

} // namespace platform
