// X11TrayIcon: the program's icon in the freedesktop system tray (XEmbed),
// or, with no tray running, in a small stand-in window in a monitor's corner.
#pragma once

#include "platform/TrayIcon.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace platform {

class X11WindowSystem;

// Owns the icon window while the icon is shown; borrows the window system's
// connection and event loop, through which the icon's button releases reach
// the skin window as tray messages. Window thread only.
//
// Each add looks for the owner of _NET_SYSTEM_TRAY_S<screen>: with one, a
// fresh icon window asks to be docked; without one, the stand-in window is
// shown in the bottom-right corner of the monitor the skin window is centred
// on (the primary one) and takes the same clicks. A
// tray host that starts while the icon is in the stand-in (its MANAGER message
// on the root window) gets the icon at once. The stand-in is magnified by the
// skin window's scale. The icon is drawn square and
// centred at whatever size the window is given (and the tray is asked for a
// square place): with real alpha where the tray offers an ARGB visual
// (_NET_SYSTEM_TRAY_VISUAL), else over the tray's own background
// (ParentRelative). The tip becomes the window's name in UTF-8. When the tray
// goes away while it holds the icon (the icon window is destroyed with it),
// the stand-in takes the icon's place at once, so that the window can always
// be brought back.
class X11TrayIcon final : public TrayIcon {
public:
    explicit X11TrayIcon(X11WindowSystem& system);
    ~X11TrayIcon() override;
    X11TrayIcon(const X11TrayIcon&) = delete;
    X11TrayIcon& operator=(const X11TrayIcon&) = delete;

    bool add(const IconImage& icon, std::string_view tip) override;
    bool remove() override;

    // The icon window (0 when none) and whether a tray host took it.
    ::Window iconWindow() const { return window_; }
    bool docked() const { return docked_; }
    // Whether an XEmbed tray manager runs now.
    bool trayHostPresent();

private:
    ::Window findTrayOwner() const;
    // The tray's ARGB visual, or null when it offers none.
    Visual* trayVisual(::Window owner) const;
    // The stand-in's side: magnified as the skin window is.
    int standInSide() const;
    // The stand-in's top-left corner: near the bottom-right corner of the
    // skin window's monitor.
    int standInX() const;
    int standInY() const;
    ::Window createIconWindow(bool standIn, int size, Visual* argbVisual);
    void watchTrayHosts();
    bool handleRootEvent(const XEvent& event);
    void askForSquare(int width, int height);
    void nameIconWindow(std::string_view tip);
    void requestDock(::Window owner);
    void draw();
    // Handles one event of the icon window; true when it is a tray message.
    bool handleEvent(const XEvent& event, WindowEvent& out);
    // Shows the icon in the stand-in window (after the tray took the icon away).
    void showStandIn();
    // Turns the icon window a tray gave back into the stand-in.
    void placeAsStandIn();
    void forgetStaleWindows();
    ::Atom atom(const char* name) const;

    X11WindowSystem& system_;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    bool docked_ = false;
    bool argb_ = false; // the icon window has the tray's ARGB visual
    ::Colormap colormap_ = 0;
    int askedSide_ = 0; // the square size last asked of the tray
    bool watchingRoot_ = false;
    IconImage icon_;
    std::string tip_;
    // Icon windows destroyed by a tray host; unwatched outside their own event.
    std::vector<::Window> staleWindows_;
};

} // namespace platform
