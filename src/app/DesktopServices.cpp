// DesktopServices: wiring the session bus, the media player's operations and
// the tray choice into the program.
#include "app/DesktopServices.h"

#include "app/AppState.h"
#include "app/QuitApp.h"
#include "app/TrayIconHandlers.h"
#include "music/SoundLibrary.h"
#include "platform/Windows1252.h"
#include "platform/x11/X11Tray.h"
#include "platform/x11/X11WindowSystem.h"

#include <cmath>

namespace app {
namespace {
    // The window slot that refreshes the media player every frame.
    constexpr int mediaPlayerSlot = 4;
    constexpr double microsecondsPerSecond = 1e6;

    void refreshMediaPlayer(void* service, std::uint32_t)
    {
        static_cast<platform::MprisService*>(service)->refresh();
    }
} // namespace

DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;

platform::NowPlaying AppMediaControls::nowPlaying() const
{
    const music::PlaybackState& playback = state_.playback;
    const bool moduleSounds = playback.moduleLoaded
        && state_.player.library().BASS_ChannelIsActive(playback.moduleHandle) == music::BASS_ACTIVE_PLAYING;
    const bool chipTune = state_.hiddenTune.thxPlaying() && !moduleSounds;
    const int track = chipTune ? platform::NowPlaying::chipTune : playback.tuneIndex;
    const std::uint32_t handle = playback.moduleLoaded ? playback.moduleHandle : 0;
    // Texts and length change only with the track: described once per track.
    if (!describedOnce_ || described_.track != track || describedHandle_ != handle) {
        described_ = {};
        described_.track = track;
        if (chipTune) {
            described_.title = platform::windows1252ToUtf8(state_.hiddenTune.songTitle());
        } else if (track >= 0 && static_cast<std::size_t>(track) < playback.tunes.size()) {
            // The table's texts are UTF-8 already: the built-in ones are ASCII
            // and a disk's own are checked to be UTF-8 when its disk.ini is read.
            const music::TuneEntry& row = playback.tunes[static_cast<std::size_t>(track)];
            described_.title = row.title;
            described_.artist = row.composer;
            if (handle != 0)
                described_.lengthMicroseconds = std::llround(
                    state_.player.library().moduleLengthSeconds(handle) * microsecondsPerSecond);
        }
        describedHandle_ = handle;
        describedOnce_ = true;
    }
    platform::NowPlaying now = described_;
    now.playing = moduleSounds || state_.hiddenTune.thxPlaying();
    return now;
}

void AppMediaControls::play()
{
    state_.player.playTune(&window_);
}

void AppMediaControls::stop()
{
    state_.player.stopTune();
}

void AppMediaControls::next()
{
    state_.player.nextTune();
}

void AppMediaControls::previous()
{
    state_.player.previousTune();
}

void AppMediaControls::raise()
{
    // From the tray, exactly as a left click on the icon; a window already
    // shown only comes to the front.
    if (tray_.shown() != platform::TrayChoice::Shown::none)
        onTrayIconMessage(&state_, window_, platform::trayLeftButtonUp);
    else
        window_.show();
}

void AppMediaControls::quit()
{
    quitApp(&state_, 0);
}

void makeDesktopServices(AppState& state, platform::X11WindowSystem& system)
{
    state.desktop = std::make_unique<DesktopServices>();
    DesktopServices& desktop = *state.desktop;
    if (desktop.bus.connect())
        system.addLoopSource(desktop.bus);
    desktop.embeddedTray = std::make_unique<platform::X11TrayIcon>(system);
    // Clicks on the item enter the event loop as the embedded icon's do.
    desktop.notifierItem
        = std::make_unique<platform::StatusNotifierItem>(desktop.bus, [&system](std::uint32_t parameter) {
              platform::WindowEvent event;
              event.type = platform::WindowEventType::trayMessage;
              event.trayParameter = parameter;
              system.postEvent(event);
          });
    platform::X11TrayIcon& embedded = *desktop.embeddedTray;
    platform::StatusNotifierItem& notifier = *desktop.notifierItem;
    platform::TrayHosts hosts;
    hosts.embeddingTray = [&embedded] { return embedded.trayHostPresent(); };
    hosts.embeddedInTray = [&embedded] { return embedded.docked(); };
    hosts.notifierWatcher = [&notifier] { return notifier.watcherPresent(); };
    auto choice = std::make_unique<platform::TrayChoice>(embedded, notifier, std::move(hosts));
    desktop.trayChoice = choice.get();
    notifier.onHostChanged([&desktop](bool present) { desktop.trayChoice->notifierHostChanged(present); });
    notifier.start();
    state.trayArea = std::move(choice);
}

void startMediaPlayer(AppState& state, skin::SkinWindow& window)
{
    if (state.desktop == nullptr || !state.desktop->bus.connected())
        return;
    DesktopServices& desktop = *state.desktop;
    desktop.controls = std::make_unique<AppMediaControls>(state, window, *desktop.trayChoice);
    desktop.mediaPlayer = std::make_unique<platform::MprisService>(desktop.bus, *desktop.controls);
    if (desktop.mediaPlayer->start())
        window.setEventSlot(
            mediaPlayerSlot, refreshMediaPlayer, desktop.mediaPlayer.get(), skin::windowTimer);
}

} // namespace app
