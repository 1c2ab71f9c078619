// HiddenTune: starting and stopping the chip tune of the hidden mode.
#pragma once

#include "resources/DataArchive.h"
#include "thx/ThxReplayer.h"
#include "thx/WaveOutStream.h"

#include <string>

namespace thx {

// The song the hidden mode plays, and how the stream is opened for it:
// 44100 Hz, 16 bits, blocks of two 1/50-second frames (40 ms), 16 of them.
inline constexpr const char* hiddenTuneEntry = "spring.thx";
inline constexpr int hiddenTuneRate = 44100;
inline constexpr int hiddenTuneBits = 16;
inline constexpr int hiddenTuneFramesPerBlock = 2;
inline constexpr int hiddenTuneBlocks = 16;
inline constexpr float hiddenTuneBoost = 1.0f;

// Holds the program's replayer and stream (owned by the caller, which keeps
// them for the whole run) and the `thxPlaying` flag. Window thread only.
//
// The device, its blocks, the mixing buffer and the wave tables are made on
// the first start and reused by every later one; each start reloads the song
// and plays it from the beginning. A song that is missing or refused plays
// nothing, and the flag still follows the two operations.
class HiddenTune {
public:
    HiddenTune(ThxReplayer& replayer, WaveOutStream& stream)
        : replayer_(replayer)
        , stream_(stream)
    {
    }

    // Loads "spring.thx" from `archive` and starts it on the feeder thread.
    void startHiddenTune(resources::DataArchive& archive);
    // Ends the feeder thread, then drops what the device still has queued, so
    // nothing of the tune sounds on afterwards.
    void stopHiddenTune();

    bool thxPlaying() const { return thxPlaying_; }
    // The title of the song last loaded (empty before the first start).
    const std::string& songTitle() const { return replayer_.song.songTitle; }

private:
    ThxReplayer& replayer_;
    WaveOutStream& stream_;
    bool thxPlaying_ = false;
};

} // namespace thx
