// Playback control: one module held at a time, the library initialised on the
// first play request.
#include "music/Playback.h"

#include "platform/MessageBox.h"
#include "resources/DataArchive.h"

#include <string>

namespace music {
namespace {
    constexpr int defaultDevice = -1;
    constexpr std::uint32_t outputFrequency = 44100;
    constexpr std::uint32_t initFlags = 16;
    constexpr int loadFromMemory = 1;
    constexpr std::uint32_t fromTheStart = 0; // order 0, row 0
    constexpr int resetModule = 1;
} // namespace

Playback::Playback(
    PlaybackState& state, resources::DataArchive& archive, PlaybackHost& host, SoundLibrary& library)
    : state_(state)
    , archive_(archive)
    , host_(host)
    , library_(library)
{
}

const TuneEntry& Playback::currentRow() const
{
    // tuneIndex is kept within 0 to count - 1 by nextTune and previousTune; the cast relies on it
    // never being negative.
    return state_.tunes[static_cast<std::size_t>(state_.tuneIndex)];
}

std::uint32_t Playback::currentFlags() const
{
    // A row's own flags always get ramping and looping added. Example: a row with BASS_MUSIC_MONO
    // (64) gives 64 | 2 | 4 = 70.
    return currentRow().flags | tuneBaseFlags;
}

void Playback::leaveHiddenMode()
{
    if (!host_.hiddenMode())
        return;
    host_.clearHiddenMode();
    // The hidden-mode flag is cleared first; the hidden tune is stopped only while the synthesiser
    // still plays.
    if (host_.thxPlaying())
        host_.stopHiddenTune();
}

void Playback::playTune(void* window)
{
    leaveHiddenMode();
    if (!host_.trayIconFilled())
        host_.fillTrayIcon(window);
    // Stored on every call, but only the first startPlayback passes it on, to initBass.
    state_.bassWindow = host_.windowHandle(window);
    startPlayback();
}

void Playback::expectFirstTune()
{
    // The first playTune initialises the library, which starts at tune 0.
    if (state_.bassInitialised || state_.tunes.empty())
        return;
    const TuneEntry& first = state_.tunes.front();
    auto bytes = archive_.readEntry(first.fileName);
    // The flags match what currentFlags gives for row 0, so the library's byte-and-flag check can
    // accept this parse at the first load.
    if (bytes && !bytes->empty())
        library_.expectMusicLoad(std::move(*bytes), first.flags | tuneBaseFlags);
}

void Playback::startPlayback()
{
    // The first play initialises and loads tune 0; later plays load only after freeTune has
    // cleared moduleLoaded (as extraction does); otherwise the loaded module is played again.
    if (!state_.bassInitialised) {
        initBass(state_.bassWindow);
        state_.tuneIndex = 0;
        loadTune();
    } else if (!state_.moduleLoaded) {
        loadTune();
    }
    library_.BASS_Start();
    library_.BASS_MusicSetPanSep(state_.moduleHandle, tunePanSeparation);
    // Reset and position 0 restart the tune from its beginning, so Play after Stop does not resume
    // where it stopped.
    library_.BASS_MusicPlayEx(state_.moduleHandle, fromTheStart, currentFlags(), resetModule);
}

void Playback::initBass(WindowHandle windowHandle)
{
    fillTuneTable();
    // Set before BASS_Init, so a failed initialisation is not retried by the next play; the
    // message box is its only report.
    state_.bassInitialised = true;
    if (library_.BASS_Init(defaultDevice, outputFrequency, initFlags, windowHandle) == 0)
        platform::showMessageBox("failed init bass", "error2");
}

void Playback::fillTuneTable()
{
    // The rows are constant data; this marks the moment they count as filled.
    state_.tuneTableFilled = true;
}

void Playback::loadTune()
{
    const TuneEntry& row = currentRow();
    const std::string caption = std::string("tunes/") + row.fileName;
    // The library keeps its own copy, so the bytes go when this returns.
    const auto bytes = archive_.readEntry(row.fileName);
    // Cleared first, so a missing archive entry leaves 0 and not the previous tune's handle.
    state_.moduleHandle = 0;
    if (bytes)
        state_.moduleHandle = library_.BASS_MusicLoad(
            loadFromMemory, bytes->data(), 0, static_cast<std::uint32_t>(bytes->size()), currentFlags());
    if (state_.moduleHandle == 0)
        platform::showMessageBox("VAFAAN", caption);
    // Set even after a failed load, so startPlayback does not load again and freeTune later frees
    // handle 0.
    state_.moduleLoaded = true;
}

void Playback::freeTune()
{
    // Only an attempted load is stopped and freed; the flag is cleared either way.
    if (state_.moduleLoaded) {
        library_.BASS_Stop();
        library_.BASS_MusicFree(state_.moduleHandle);
    }
    state_.moduleLoaded = false;
}

void Playback::stopTune()
{
    leaveHiddenMode();
    library_.BASS_Stop();
}

void Playback::nextTune()
{
    leaveHiddenMode();
    // Wraps forward: with 5 rows, index 4 becomes 0.
    state_.tuneIndex = (state_.tuneIndex + 1) % static_cast<int>(state_.tunes.size());
    library_.BASS_Stop();
    freeTune();
    // freeTune cleared moduleLoaded and loadTune sets it again, so startPlayback does not load a
    // second time; it only starts and plays.
    loadTune();
    startPlayback();
}

void Playback::previousTune()
{
    leaveHiddenMode();
    --state_.tuneIndex;
    // Wraps back: from 0 to the last row.
    if (state_.tuneIndex < 0)
        state_.tuneIndex = static_cast<int>(state_.tunes.size()) - 1;
    library_.BASS_Stop();
    freeTune();
    loadTune();
    startPlayback();
}

} // namespace music
