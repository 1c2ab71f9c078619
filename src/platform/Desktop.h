// Desktop: what the program takes from the system it runs on — the window
// system, the notification area, the message-box dialog and the session's
// media-player service. Each build compiles one definition of these
// functions, from the folder of its system (linux/ for X11 with the session
// bus, win32/ for Windows); the portable code only sees this header.
#pragma once

#include "platform/MediaPlayer.h"
#include "platform/TrayIcon.h"
#include "platform/WindowSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The desktop session's services beside the window, for the whole run.
// Window thread only.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;
    // True while the tray icon is shown where the user can click it.
    virtual bool trayIconShown() const = 0;
    // Offers the program to media keys and now-playing widgets; `controls`
    // must outlive the session. False when the desktop has no such service
    // (refreshMediaPlayer need not be called then).
    virtual bool startMediaPlayer(MediaPlayerControls& controls) = 0;
    // Brings what the media player reports up to date; called once a frame.
    virtual void refreshMediaPlayer() = 0;
};

// The parts made together at start-up. The session and the tray area may
// refer to the window system: release them before it.
struct Desktop {
    std::unique_ptr<WindowSystem> windowSystem;
    std::unique_ptr<TrayIcon> trayArea;
    std::unique_ptr<DesktopSession> session;
};

// Makes the window system (not yet connected), the tray area and the session
// services of this system.
Desktop makeDesktop();
// Makes the window system alone, for a caller that brings its own tray area.
std::unique_ptr<WindowSystem> makeWindowSystem();

// Makes the system's dialog the presenter of showMessageBox.
void installMessageBox();

// A launch handed over to the disk that already plays in this session, so
// that one desktop session has one player.
enum class HandoverResult {
    noPlayer, // no session service, no disk playing, or it did not answer: play here
    handedOver, // the playing disk raised its window or took every URI
    refused, // the playing disk refused `refusedUri` (said why in `reason`)
};

struct Handover {
    HandoverResult result = HandoverResult::noPlayer;
    std::string refusedUri;
    std::string reason;
};

// Without URIs asks the disk that plays to raise its window; with URIs has it
// open each, in order. Waits a few seconds at most for each answer.
Handover handOverToRunningPlayer(const std::vector<std::string>& uris);

} // namespace platform
