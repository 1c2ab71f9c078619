// DesktopServices: the program on the session bus — the media player that
// media keys and now-playing widgets drive, and the tray icon's choice between
// an XEmbed tray, a StatusNotifierItem and the stand-in window.
#pragma once

#include "platform/MediaPlayer.h"
#include "platform/TrayChoice.h"
#include "platform/dbus/MprisService.h"
#include "platform/dbus/SessionBus.h"
#include "platform/dbus/StatusNotifierItem.h"

#include <cstdint>
#include <memory>

namespace platform {
class X11TrayIcon;
class X11WindowSystem;
}
namespace skin {
class SkinWindow;
}

namespace app {

struct AppState;

// The remote controls' view of the program: each operation is what the
// matching button (or, for raise, a left click on the tray icon) does, so
// hidden mode, the meters and the panel behave the same. Window thread only.
class AppMediaControls final : public platform::MediaPlayerControls {
public:
    AppMediaControls(AppState& state, skin::SkinWindow& window, const platform::TrayChoice& tray)
        : state_(state)
        , window_(window)
        , tray_(tray)
    {
    }

    // Playing while the module sounds or the chip tune plays; the chip tune
    // is what plays when the module is silent.
    platform::NowPlaying nowPlaying() const override;
    void play() override;
    void stop() override;
    void next() override;
    void previous() override;
    void raise() override;
    void quit() override;

private:
    AppState& state_;
    skin::SkinWindow& window_;
    const platform::TrayChoice& tray_;
    // The texts of the last track described, kept while it stays the same.
    mutable platform::NowPlaying described_;
    mutable std::uint32_t describedHandle_ = 0;
    mutable bool describedOnce_ = false;
};

// Owned by the AppState for the whole run. (X11 stays out of this header:
// its macros clash with ordinary names.)
struct DesktopServices {
    DesktopServices();
    ~DesktopServices();
    platform::SessionBus bus;
    std::unique_ptr<platform::X11TrayIcon> embeddedTray;
    std::unique_ptr<platform::StatusNotifierItem> notifierItem;
    platform::TrayChoice* trayChoice = nullptr; // owned by AppState::trayArea
    std::unique_ptr<AppMediaControls> controls;
    std::unique_ptr<platform::MprisService> mediaPlayer;
};

// Connects the session bus (when there is one) into the system's event loop
// and makes the tray area: the choice over the X11 tray icon and the
// StatusNotifierItem.
void makeDesktopServices(AppState& state, platform::X11WindowSystem& system);
// Exports the media player for the window and has every frame refresh what
// it reports. Nothing without desktop services or a bus.
void startMediaPlayer(AppState& state, skin::SkinWindow& window);

} // namespace app
