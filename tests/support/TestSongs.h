// Small songs for the synthesiser's tests, built in code and passed through
// the song writer and the loader like any song file.
#pragma once

#include "thx/ThxReplayer.h"
#include "thx/ThxSongWriter.h"

#include <gtest/gtest.h>

namespace thx::testing {

// A song of `trackCount` empty tracks of `trackLength` steps, one position
// playing track 0 on every voice, and no instruments.
inline ThxSong emptySong(int trackLength = 4, int trackCount = 2, int positionCount = 1)
{
    ThxSong song;
    song.songTitle = "test";
    song.revision = 1;
    song.tracks.assign(
        static_cast<std::size_t>(trackCount), std::vector<ThxStep>(static_cast<std::size_t>(trackLength)));
    song.positions.assign(static_cast<std::size_t>(positionCount), ThxPosition {});
    song.instruments.assign(1, ThxInstrument {});
    return song;
}

// A plain instrument: full volume at once, held for `sustainFrames`, a short
// 4-sample triangle, no play-list unless one is added.
inline ThxInstrument plainInstrument(int sustainFrames = 200)
{
    ThxInstrument instrument;
    instrument.name = "plain";
    instrument.volume = 64;
    instrument.waveLength = 2;
    instrument.attackFrames = 1;
    instrument.attackVolume = 64;
    instrument.decayFrames = 1;
    instrument.decayVolume = 64;
    instrument.sustainFrames = sustainFrames;
    instrument.releaseFrames = 1;
    instrument.releaseVolume = 0;
    instrument.filterLower = 1;
    instrument.filterUpper = 63;
    instrument.squareLower = 32;
    instrument.squareUpper = 63;
    instrument.playListSpeed = 1;
    return instrument;
}

inline ThxPlayListEntry waveEntry(int waveform, int note = 0)
{
    ThxPlayListEntry entry;
    entry.waveform = waveform;
    entry.note = note;
    return entry;
}

// Writes the song, loads the image into a fresh replayer and starts sub-song 0.
inline std::unique_ptr<ThxReplayer> startSong(const ThxSong& song)
{
    auto replayer = std::make_unique<ThxReplayer>();
    replayer->initReplayer();
    const ThxWriteResult written = writeSong(song);
    EXPECT_TRUE(written.ok()) << written.error;
    const ThxLoadResult loaded = replayer->loadSong(written.image);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_TRUE(replayer->startSubSong(0));
    return replayer;
}

inline void playFrames(ThxReplayer& replayer, int frames)
{
    for (int i = 0; i < frames; ++i)
        replayer.playFrame();
}

} // namespace thx::testing
