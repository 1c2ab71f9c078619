// The state of one of the replayer's four voices.
#pragma once

#include "thx/ThxSong.h"

#include <array>
#include <cstdint>

namespace thx {

// The top of the note, voice, play-list and main volumes: each runs 0..64.
constexpr int fullVolume = 64;
constexpr int waveBufferLength = 640;
constexpr int squareBufferLength = 128;

// Waveform numbers of `ThxVoice::wave`.
enum ThxWave : int { triangleWave = 0, sawtoothWave = 1, squareWave = 2, noiseWave = 3 };

// A voice: the first three fields are its output for the mixer, everything
// else is working state of the sequencer and the voice processing. Written by
// the replayer only; the mixer reads the output after each frame.
struct ThxVoice {
    int outVolume = 0; // 0..64
    int outPeriod = 0; // the buffer plays at 3579545.25 / outPeriod samples per second; 0 = never set
    // 640 samples followed by a guard sample that always equals sample 0.
    std::array<std::int8_t, waveBufferLength + 1> waveBuffer {};

    int track = 0; // track of this voice at the current position
    int transpose = 0; // semitones added to the track note
    int nextTrack = 0; // track of this voice at the following position
    int envelope = 0; // 8.8 fixed point, 64.0 = full
    int attackLeft = 0, attackStep = 0; // envelope phases: frames left, change per frame
    int decayLeft = 0, decayStep = 0;
    int sustainLeft = 0;
    int releaseLeft = 0, releaseStep = 0;
    const ThxInstrument* instrument = nullptr; // instrument of the current note, or none
    int playListNote = 0; // last note set by the play-list
    int trackNote = 0; // last note set by the track
    int vibratoOffset = 0; // period change from the vibrato
    int noteVolume = 0; // 0..64
    int playListVolume = 0; // 64 at every note start; play-list command 6
    int voiceVolume = 0; // 64 at reset; track command 12, play-list command 6
    int waveRefresh = 0; // the wave source and the buffer are refreshed every frame
    int wave = triangleWave; // ThxWave
    int squareRequest = 0; // the square buffer must be rebuilt
    int periodChanged = 0; // outPeriod takes framePeriod at the end of this frame
    int squareByTrack = 0; // the track set the square width; skip the play-list's next one
    int fixedNote = 0; // the play-list note is absolute
    int volumeSlideUp = 0, volumeSlideDown = 0; // note volume added and removed per frame
    int hardCutFrames = 0, hardCutRelease = 0; // copies of the instrument's hard-cut settings
    int hardCutReleaseFrames = 0; // length of the release ramp a hard cut starts
    int portaSpeed = 0; // signed period change per frame
    int periodOffset = 0; // accumulated portamento period change
    int portaTarget = 0; // period change at which a tone portamento stops
    int portaOn = 0, tonePorta = 0;
    int playListSlideSpeed = 0, playListSlide = 0, playListSlideOn = 0;
    int vibratoDelay = 0, vibratoPosition = 0, vibratoDepth = 0, vibratoSpeed = 0;
    int squareOn = 0, squareInit = 0, squareWait = 0, squareMin = 0, squareMax = 0;
    int squarePosition = 0, squareDirection = 0, squareSkipReverse = 0;
    int filterOn = 0, filterInit = 0, filterWait = 0, filterMin = 0, filterMax = 0;
    int filterPosition = 0; // selects the wave set: position p reads set p - 1
    int filterDirection = 0, filterSpeed = 0, filterSkipReverse = 0;
    int playListPosition = 0, playListSpeed = 0, playListWait = 0;
    int waveLength = 0; // 0..5: the cycle is 4 << waveLength samples
    int noteDelayFrames = 0, noteDelayOn = 0, noteCutFrames = 0, noteCutOn = 0;
    const std::int8_t* waveSource = nullptr; // what publishVoice copies into waveBuffer
    int framePeriod = 0, frameVolume = 0; // computed this frame
    std::array<std::int8_t, squareBufferLength> squareBuffer {}; // the resampled square cycle
};

} // namespace thx
