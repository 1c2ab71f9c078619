// The decoded THX chip-music song: positions, tracks, instruments and play-lists.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace thx {

constexpr int voiceCount = 4;

// One entry of the position list: the track and transpose of each voice.
struct ThxPosition {
    std::array<int, voiceCount> track {}; // track number 0..255 per voice
    std::array<int, voiceCount> transpose {}; // semitones -128..127 per voice
    bool operator==(const ThxPosition&) const = default;
};

// One step of a track.
struct ThxStep {
    int note = 0; // 0..63, 0 = no note
    int instrument = 0; // 0..63, 0 = no instrument
    int command = 0; // 0..15
    int parameter = 0; // 0..255
    bool operator==(const ThxStep&) const = default;
};

// One entry of an instrument's play-list.
struct ThxPlayListEntry {
    int note = 0; // 0..63, 0 = no note
    int fixedNote = 0; // 1: the note is absolute, not relative to the track note
    int waveform = 0; // 0 keep, 1 triangle, 2 sawtooth, 3 square, 4 noise (5..7 are ignored)
    int command1 = 0; // 0..7
    int command2 = 0; // 0..7
    int parameter1 = 0; // 0..255
    int parameter2 = 0; // 0..255
    bool operator==(const ThxPlayListEntry&) const = default;
};

// A synthesised instrument: envelope, sweeps, vibrato, hard cut and play-list.
struct ThxInstrument {
    std::string name;
    int volume = 0; // note volume at note start, 0..64 in sensible songs
    int waveLength = 0; // cycle of 4 << waveLength samples; 0..5 in sensible songs
    int attackFrames = 0;
    int attackVolume = 0;
    int decayFrames = 0;
    int decayVolume = 0;
    int sustainFrames = 0;
    int releaseFrames = 0;
    int releaseVolume = 0;
    int filterLower = 0; // 0..127
    int filterUpper = 0; // 0..63
    int filterSpeed = 0; // 0..63
    int squareLower = 0;
    int squareUpper = 0;
    int squareSpeed = 0;
    int vibratoDelay = 0;
    int vibratoDepth = 0; // 0..15
    int vibratoSpeed = 0;
    int hardCutRelease = 0; // 0 or 1
    int hardCutFrames = 0; // 0..7
    int playListSpeed = 0;
    int playListLength = 0; // number of entries in playList
    std::vector<ThxPlayListEntry> playList;
    bool operator==(const ThxInstrument&) const = default;
};

// The whole song. The count fields mirror the sizes of the arrays after a
// successful load; the replayer still bounds every index by the arrays themselves.
struct ThxSong {
    std::string songTitle;
    int restartPosition = 0; // 0..65535
    int positionCount = 0; // 0..4095
    int trackLength = 0; // steps per track, 0..255
    int highestTrack = 0; // tracks are numbered 0..highestTrack
    int instrumentCount = 0; // instruments are numbered 1..instrumentCount
    int subSongCount = 0; // sub-songs besides the main song
    int revision = 0; // 0 or 1
    int speedMultiplier = 1; // replayer frames per 1/50 s, 1..4
    std::vector<ThxPosition> positions;
    std::vector<std::vector<ThxStep>> tracks; // highestTrack + 1 tracks of trackLength steps
    std::vector<ThxInstrument> instruments; // instrumentCount + 1 records; element 0 is unused
    std::vector<int> subSongStarts; // start position of sub-songs 1..subSongCount

    // Empties the song: no title, no arrays, every count 0.
    void clearSong();

    bool operator==(const ThxSong&) const = default;
};

} // namespace thx
