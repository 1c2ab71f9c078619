// Shared pieces of the stream tests: a song that keeps sounding, a disk in
// memory that holds it, and reading back a 16-bit WAV file.
#pragma once

#include "../thx/TestSongs.h"

#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    EXPECT_EQ(archive->openBytes(bytes, resources::ArchiveMode::Plain), resources::ArchiveOpenResult::Opened);
    return archive;
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16
        | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A mono 16-bit WAV file: its rate and its samples. Empty samples when the
// file is not one.
struct MonoWav {
    std::uint32_t sampleRate = 0;
    std::vector<std::int16_t> samples;
};

inline MonoWav readMonoWav(const std::filesystem::path& path)
{
    constexpr std::size_t headerSize = 44;
    const std::vector<std::uint8_t> file = readBytes(path);
    MonoWav wav;
    if (file.size() < headerSize || std::string(file.begin(), file.begin() + 4) != "RIFF"
        || std::string(file.begin() + 36, file.begin() + 40) != "data" || u16At(file, 22) != 1
        || u16At(file, 34) != 16)
        return wav;
    wav.sampleRate = u32At(file, 24);
    const std::size_t dataBytes = std::min<std::size_t>(u32At(file, 40), file.size() - headerSize);
    for (std::size_t i = 0; i + 1 < dataBytes; i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(u16At(file, headerSize + i)));
    return wav;
}

} // namespace thx::testing
