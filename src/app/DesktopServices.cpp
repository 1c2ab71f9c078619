// DesktopServices: the media player's operations, and the desktop's parts
// wired into the program.
#include "app/DesktopServices.h"

#include "app/AppState.h"
#include "app/QuitApp.h"
#include "app/StartUp.h"
#include "app/TrayIconHandlers.h"
#include "music/SoundLibrary.h"
#include "music/TuneTable.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/Windows1252.h"
#include "resources/DataArchive.h"

#include <cmath>

namespace app {
namespace {
    // The window slot that refreshes the media player every frame.
    constexpr int mediaPlayerSlot = 4;
    // The window slot that plays what remote callers opened.
    constexpr int openedFilesSlot = 5;
    // Paths handed over within this time of each other play as one disk.
    constexpr std::chrono::milliseconds openedSettleTime { 100 };
    constexpr double microsecondsPerSecond = 1e6;

    void refreshMediaPlayer(void* session, std::uint32_t)
    {
        static_cast<platform::DesktopSession*>(session)->refreshMediaPlayer();
    }

    void playOpenedFiles(void* controls, std::uint32_t)
    {
        static_cast<AppMediaControls*>(controls)->playOpened();
    }
} // namespace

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
    if (trayIconShown_())
        onTrayIconMessage(&state_, window_, platform::trayLeftButtonUp);
    else
        window_.show();
}

void AppMediaControls::quit()
{
    quitApp(&state_, 0);
}

std::string AppMediaControls::open(const std::string& path)
{
    OpenedPaths opened = readOpenedPaths({ path });
    if (opened.kind == OpenedKind::refused)
        return unplayableMessage(path);
    if (opened.kind == OpenedKind::disk) {
        // Tried here, so that a file that is no disk is refused to the caller
        // rather than found out after the music has stopped.
        resources::DataArchive trial;
        if (trial.open(path.c_str(), resources::ArchiveMode::packed) != resources::ArchiveOpenResult::opened)
            return unplayableMessage(path);
        openedDisk_ = path;
        openedTunes_.clear();
    } else {
        if (openedDisk_)
            openedDisk_.reset();
        for (OpenedTune& tune : opened.tunes)
            if (openedTunes_.size() < openedTuneLimit)
                openedTunes_.push_back(std::move(tune));
    }
    lastOpened_ = std::chrono::steady_clock::now();
    return {};
}

void AppMediaControls::playOpened()
{
    if ((!openedDisk_ && openedTunes_.empty())
        || std::chrono::steady_clock::now() - lastOpened_ < openedSettleTime)
        return;
    // As a playback button: hidden mode ends and the held module goes first.
    music::Playback& player = state_.player;
    player.leaveHiddenMode();
    player.library().BASS_Stop();
    player.freeTune();

    OwnDisk disk;
    if (openedDisk_) {
        if (state_.archive.open(openedDisk_->c_str(), resources::ArchiveMode::packed)
            == resources::ArchiveOpenResult::opened)
            readOwnDisk(state_.archive, disk);
        else
            platform::showMessageBox(unplayableMessage(*openedDisk_), "musicdisk");
    } else {
        makeOpenedDisk(state_.archive, std::move(openedTunes_), disk);
    }
    openedDisk_.reset();
    openedTunes_.clear();

    state_.ownDisk = std::move(disk);
    state_.playback.tunes
        = state_.ownDisk.tunes != nullptr ? state_.ownDisk.tunes->rows() : music::tuneTable();
    setScrollText(
        state_, state_.ownDisk.scrollText ? std::span(*state_.ownDisk.scrollText) : builtInScrollText());
    state_.visuals.scrollText.scrollOffset = 0;
    // New tunes may be written out again.
    state_.visuals.extractionDone = false;
    state_.playback.tuneIndex = 0;
    describedOnce_ = false;
    player.playTune(&window_);
    raise();
}

void makeDesktop(AppState& state)
{
    if (state.windowSystem != nullptr)
        return;
    if (state.trayArea != nullptr) {
        state.windowSystem = platform::makeWindowSystem();
        return;
    }
    platform::Desktop desktop = platform::makeDesktop();
    state.trayArea = std::move(desktop.trayArea);
    state.desktop = std::move(desktop.session);
    state.windowSystem = std::move(desktop.windowSystem);
}

void startMediaPlayer(AppState& state, skin::SkinWindow& window)
{
    if (state.desktop == nullptr)
        return;
    platform::DesktopSession& session = *state.desktop;
    state.mediaControls
        = std::make_unique<AppMediaControls>(state, window, [&session] { return session.trayIconShown(); });
    if (session.startMediaPlayer(*state.mediaControls)) {
        window.setEventSlot(mediaPlayerSlot, refreshMediaPlayer, &session, skin::windowTimer);
        window.setEventSlot(openedFilesSlot, playOpenedFiles, state.mediaControls.get(), skin::windowTimer);
    }
}

} // namespace app
