// AppPlaybackHost: what playback asks of the program (hidden mode, the chip
// tune, the tray record), answered from the AppState. Window thread only.
#pragma once

#include "music/Playback.h"

namespace app {

struct AppState;

class AppPlaybackHost final : public music::PlaybackHost {
public:
    explicit AppPlaybackHost(AppState& state)
        : state_(state)
    {
    }

    bool hiddenMode() const override;
    void clearHiddenMode() override;
    bool thxPlaying() const override;
    void stopHiddenTune() override;
    bool trayIconFilled() const override;
    void fillTrayIcon(void* window) override;
    music::WindowHandle windowHandle(void* window) const override;

private:
    AppState& state_;
};

} // namespace app
