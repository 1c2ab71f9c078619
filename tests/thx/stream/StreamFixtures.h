// Shared pieces of the stream tests: a song that keeps sounding and a disk in
// memory that holds it.
#pragma once

#include "support/TestSongs.h"

#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace thx::testing {

// Two voices that never fall silent: a triangle melody with a new note every
// four steps and a sawtooth bass, over one looping position.
inline ThxSong streamSong()
{
    ThxSong song = emptySong(16, 3, 1);
    song.speedMultiplier = 1;
    song.positions[0].track[0] = 1;
    song.positions[0].track[1] = 2;
    const int melody[] = { 37, 41, 44, 49 };
    for (int i = 0; i < 4; ++i)
        song.tracks[1][static_cast<std::size_t>(4 * i)] = { melody[i], 1, 0, 0 };
    song.tracks[2][0] = { 13, 2, 0, 0 };
    song.tracks[2][8] = { 20, 2, 0, 0 };
    ThxInstrument triangle = plainInstrument(250);
    triangle.playList = { waveEntry(1) };
    ThxInstrument saw = plainInstrument(250);
    saw.volume = 40;
    saw.playList = { waveEntry(2) };
    song.instruments.push_back(triangle);
    song.instruments.push_back(saw);
    return song;
}

inline std::vector<std::uint8_t> streamSongImage()
{
    const ThxWriteResult written = writeSong(streamSong());
    EXPECT_TRUE(written.ok()) << written.error;
    return written.image;
}

// An open archive in memory holding `entries`.
inline std::unique_ptr<resources::DataArchive> archiveWith(
    const std::vector<resources::ArchiveEntry>& entries)
{
    auto archive = std::make_unique<resources::DataArchive>();
    const std::vector<std::uint8_t> bytes = resources::buildArchive(entries);
    EXPECT_EQ(archive->openBytes(bytes, resources::ArchiveMode::plain), resources::ArchiveOpenResult::opened);
    return archive;
}

} // namespace thx::testing
