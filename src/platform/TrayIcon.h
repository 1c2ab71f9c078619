// TrayIcon: the seam between the program's tray record and the desktop's
// notification area (the freedesktop system tray on X11; a fake in tests).
#pragma once

#include "platform/WindowTypes.h"

#include <string_view>

namespace platform {

// One icon in the notification area, owned by the implementation. Window
// thread only. While the icon is shown, a left-button release on it reaches
// the skin window's event loop as a trayMessage event with parameter 514
// (trayLeftButtonUp), a right-button release as 517 (trayRightButtonUp);
// presses and other buttons send nothing.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Shows the icon with a tip of Windows-1252 bytes. Adding while the icon is
    // shown replaces it. False when nothing could be shown.
    virtual bool add(const IconImage& icon, std::string_view tip) = 0;
    // Takes the icon away; false when none was shown.
    virtual bool remove() = 0;
};

} // namespace platform
