// The four-voice THX replayer: sequencer of positions, tracks and steps, and
// the per-voice instrument machinery that produces each voice's output.
#pragma once

#include "thx/ThxSong.h"
#include "thx/ThxSongLoader.h"
#include "thx/ThxVoice.h"
#include "thx/ThxWaveTables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace thx {

// Owns a song, four voices and a share of the oscillator block. Not locked:
// initReplayer, loadSong and startSubSong run while no thread mixes; after
// that only the mixing thread calls playFrame and reads the voices' output.
class ThxReplayer {
public:
    ThxReplayer();

    // Uses `tables` when given, otherwise the block shared by all replayers
    // (built on the first call of the run, reused by every later one).
    void initReplayer(std::shared_ptr<const ThxWaveTables> tables = nullptr);
    // Decodes a THX image and resets the voices; a refused image leaves an
    // empty, silent song.
    ThxLoadResult loadSong(std::span<const std::uint8_t> image);
    // 0 = main song, 1..subSongCount = sub-songs. False (nothing changed) for a
    // larger index. Needs initReplayer first.
    bool startSubSong(int index);
    // One frame of sequencing and synthesis. Does nothing before initReplayer.
    void playFrame();

    // The voice processing, public so that tests can drive one rule at a time.
    void updateVoice(int voice);
    void publishVoice(int voice);
    void runPlayListCommand(int voice, int command, int parameter);
    static std::int32_t nextNoiseSeed(std::int32_t seed);

    // Where the voice's wave source points: an offset into the oscillator
    // block, or -1 - voice for a voice's own square buffer, or -1000 for none.
    int waveSourceOffset(int voice) const;

    ThxSong song;
    std::shared_ptr<const ThxWaveTables> waveTables;
    std::array<ThxVoice, voiceCount> voices {};
    int tick = 0; // frames left in the current step
    int newPosition = 0; // the voices take their tracks from the position list at the next step
    int positionJump = 0; // at the end of the step go to nextPosition and nextStep
    int mainVolume = 64;
    int speed = 6; // frames per step; 0 holds the song on its step
    int position = 0;
    int nextPosition = 0;
    int step = 0;
    int nextStep = 0;
    // Sources of each waveform kind in the plain set, in ThxWave order.
    const std::int8_t* triangleBase = nullptr;
    const std::int8_t* sawtoothBase = nullptr;
    const std::int8_t* squareSource = nullptr; // square buffer of the voice that built one last
    const std::int8_t* noiseBase = nullptr;
    std::int32_t noiseSeed = 0; // never reset, not even by startSubSong

private:
    void resetVoice(int voice);
    void readStep(int voice);
    void startNote(int voice, const ThxInstrument& instrument);
    void startEnvelope(ThxVoice& voice, const ThxInstrument& instrument);
    ThxStep stepAt(int track, int stepIndex) const;
    int startPositionOf(int index) const;
    void applyNoteDelay(ThxVoice& voice, int voiceIndex);
    void applyHardCut(ThxVoice& voice);
    void applyNoteCut(ThxVoice& voice);
    void applyEnvelope(ThxVoice& voice);
    void applyPortamento(ThxVoice& voice);
    void applyVibrato(ThxVoice& voice);
    void applyPlayList(ThxVoice& voice, int voiceIndex);
    void applySquareSweep(ThxVoice& voice);
    void applyFilterSweep(ThxVoice& voice);
    void buildSquare(ThxVoice& voice);
    void chooseWaveSource(ThxVoice& voice);
    void computePeriodAndVolume(ThxVoice& voice);
};

} // namespace thx
