// A chip song that keeps all four voices busy on every frame, for measuring
// the synthesiser where it works hardest: every instrument sweeps its filter
// (so its wave is copied again every frame or two), the square ones sweep
// their width as well, every voice has vibrato and steps through a play-list
// with slides, and the tracks glide between notes with tone portamento and
// portamento up and down on all four voices.
#pragma once

#include "thx/ThxSong.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace thxbench {

inline thx::ThxPlayListEntry busyEntry(
    int waveform, int note, int command1 = 0, int parameter1 = 0, int command2 = 0, int parameter2 = 0)
{
    return thx::ThxPlayListEntry { note, 0, waveform, command1, command2, parameter1, parameter2 };
}

inline thx::ThxInstrument busyInstrument(
    int waveLength, int filterSpeed, std::vector<thx::ThxPlayListEntry> playList)
{
    thx::ThxInstrument result;
    result.volume = 64;
    result.waveLength = waveLength;
    result.attackFrames = 2;
    result.attackVolume = 64;
    result.decayFrames = 10;
    result.decayVolume = 56;
    result.sustainFrames = 200; // sounds until the next note
    result.releaseFrames = 20;
    result.releaseVolume = 40;
    result.filterLower = 4;
    result.filterUpper = 60;
    result.filterSpeed = filterSpeed;
    result.squareLower = 8;
    result.squareUpper = 56;
    result.squareSpeed = 1;
    result.vibratoDelay = 2;
    result.vibratoDepth = 6;
    result.vibratoSpeed = 12;
    result.playListSpeed = 2;
    result.playList = std::move(playList);
    return result;
}

// Track commands used here: 1 portamento up, 2 portamento down, 3 tone
// portamento (to the step's note).
inline thx::ThxSong busySong()
{
    thx::ThxSong song;
    song.songTitle = "busy";
    song.revision = 1;
    constexpr int steps = 32;
    song.trackLength = steps;
    song.tracks.assign(5, std::vector<thx::ThxStep>(steps));
    for (int s = 0; s < steps; ++s) {
        const auto at = static_cast<std::size_t>(s);
        const bool noteStep = s % 8 == 0;
        for (int voice = 1; voice <= 4; ++voice) {
            thx::ThxStep& step = song.tracks[static_cast<std::size_t>(voice)][at];
            const int base = 12 + voice * 6;
            if (noteStep) {
                step = { base + s / 4, voice, 0, 0 };
            } else if (s % 8 == 4) {
                step = { base + s / 4 + 5, 0, 3, 8 }; // glide up a fourth
            } else if (s % 2 == 1) {
                step = { 0, 0, voice % 2 == 0 ? 1 : 2, 3 }; // bend up or down
            }
        }
    }
    song.positions.assign(4, thx::ThxPosition { { 1, 2, 3, 4 }, { 0, 0, 0, 0 } });
    song.positions[1].transpose = { 5, 5, 5, 5 };
    song.positions[3].transpose = { -3, -3, -3, -3 };
    // Play-list entries: waveform 1 triangle, 2 sawtooth, 3 square, 4 noise;
    // command 4 toggles the sweeps (0x10 filter, 0x11 filter and square),
    // 1 and 2 slide up and down.
    song.instruments = {
        thx::ThxInstrument {},
        busyInstrument(5, 1, { busyEntry(1, 1, 4, 0x10), busyEntry(0, 13, 1, 2), busyEntry(0, 1, 2, 2) }),
        busyInstrument(5, 1, { busyEntry(3, 1, 4, 0x11), busyEntry(0, 1, 1, 1), busyEntry(0, 8, 2, 1) }),
        busyInstrument(
            4, 2, { busyEntry(2, 1, 4, 0x10), busyEntry(0, 5), busyEntry(0, 8), busyEntry(0, 1, 5, 1) }),
        busyInstrument(3, 1, { busyEntry(3, 1, 4, 0x11), busyEntry(4, 20), busyEntry(3, 1, 5, 1) }),
    };
    return song;
}

} // namespace thxbench
