// Playback: the play, stop, next and previous operations and the loading of
// one module at a time.
#pragma once

#include "music/SoundLibrary.h"
#include "music/TuneTable.h"

namespace resources {
class DataArchive;
}

namespace music {

// The program-wide playback fields; the program keeps them in its state
// record, other parts read `tuneIndex` and `moduleHandle`.
struct PlaybackState {
    // The rows played: the built-in table unless the disk brings its own.
    // Never empty; the index wraps at its count.
    TuneRows tunes = tuneTable();
    int tuneIndex = 0; // the current row, 0 to the count - 1
    bool bassInitialised = false; // set before the library is initialised, so a failure is not retried
    bool moduleLoaded = false; // a load was attempted and not yet freed (the handle may be 0)
    HMUSIC moduleHandle = 0; // 0 after a failed load
    WindowHandle bassWindow = 0; // the window's system handle, stored by every playTune
    bool tuneTableFilled = false; // the table is complete (before the first frame)
};

// What playback needs from the rest of the program: the hidden-mode flags, the
// synthesiser and the tray record. The defaults stand in until those parts
// are wired: no hidden mode, no synthesiser, no tray.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    virtual bool hiddenMode() const { return false; }
    virtual void clearHiddenMode() { }
    virtual bool thxPlaying() const { return false; }
    virtual void stopHiddenTune() { }
    // Whether the tray record has been filled (its flags are non-zero).
    virtual bool trayIconFilled() const { return true; }
    // `window` is the handler argument: the skin window.
    virtual void fillTrayIcon(void* /*window*/) { }
    virtual WindowHandle windowHandle(void* /*window*/) const { return 0; }
};

// The operations, window thread only. Holds references to the state, the
// archive, the host and the library; owns nothing.
class Playback {
public:
    Playback(
        PlaybackState& state, resources::DataArchive& archive, PlaybackHost& host, SoundLibrary& library);

    // Button handlers (and, for playTune, the window-created event).
    void playTune(void* window);
    void stopTune();
    void nextTune();
    void previousTune();

    // Before the first playTune: hands the library the module that the first
    // playTune will load, so that it can parse it meanwhile. Reads the archive
    // and does nothing else that shows; a missing or unreadable entry is left
    // for the load itself to report.
    void expectFirstTune();

    // Their steps, also used by quitting and extraction.
    void leaveHiddenMode();
    void startPlayback();
    void initBass(WindowHandle windowHandle);
    void fillTuneTable();
    void loadTune();
    void freeTune();

    PlaybackState& state() { return state_; }
    resources::DataArchive& archive() { return archive_; }
    SoundLibrary& library() { return library_; }

private:
    const TuneEntry& currentRow() const;
    // The flag word of the current row at load and play.
    std::uint32_t currentFlags() const;

    PlaybackState& state_;
    resources::DataArchive& archive_;
    PlaybackHost& host_;
    SoundLibrary& library_;
};

// The flags always given with a row's own: sensitive ramping and looping.
inline constexpr std::uint32_t tuneBaseFlags = BASS_MUSIC_RAMPS | BASS_MUSIC_LOOP;
// Pan separation for every tune: a little narrower than the modules' own.
inline constexpr std::uint32_t tunePanSeparation = 35;

} // namespace music
