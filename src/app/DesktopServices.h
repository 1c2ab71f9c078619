// DesktopServices: the program as the desktop's media player — what media
// keys and now-playing widgets see of it and what their calls do.
#pragma once

#include "platform/MediaPlayer.h"

#include "app/OpenedFiles.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // `trayIconShown` tells whether the tray icon is shown (a raise then
    // acts as a left click on it).
    AppMediaControls(AppState& state, skin::SkinWindow& window, std::function<bool()> trayIconShown)
        : state_(state)
        , window_(window)
        , trayIconShown_(std::move(trayIconShown))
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
    // Reads the path at once (so a refusal reaches the caller) and plays it
    // once no other path has come for a moment: a second launch hands over
    // its files one call each, and they play together as one disk.
    std::string open(const std::string& path) override;
    // Plays what open took, once it has settled. Every frame.
    void playOpened();

private:
    AppState& state_;
    skin::SkinWindow& window_;
    std::function<bool()> trayIconShown_;
    // The texts of the last track described, kept while it stays the same.
    mutable platform::NowPlaying described_;
    mutable std::uint32_t describedHandle_ = 0;
    mutable bool describedOnce_ = false;
    // What open took and has not played yet: a disk, or modules.
    std::optional<std::string> openedDisk_;
    std::vector<OpenedTune> openedTunes_;
    std::chrono::steady_clock::time_point lastOpened_;
};

// Makes the window system, the tray area and the desktop session of the
// system the program runs on, unless a caller (a test) provided its own.
void makeDesktop(AppState& state);
// Offers the program as the desktop's media player and has every frame
// refresh what it reports. Nothing without a desktop session or such a service.
void startMediaPlayer(AppState& state, skin::SkinWindow& window);

} // namespace app
