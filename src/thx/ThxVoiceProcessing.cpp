// Per-frame voice processing: note delay and cut, envelope, portamento,
// vibrato, play-list, square and filter sweeps, wave choice and the output.
#include "thx/ThxFormat.h"
#include "thx/ThxPitchTables.h"
#include "thx/ThxReplayer.h"
#include "thx/ThxVoice.h"

#include <algorithm>
#include <cstring>

namespace thx {

using namespace format; // play-list command numbers

namespace {

    constexpr int volumeShift = 6; // volumes are 0..64, so each product is shifted by 6
    constexpr int widestSquare = 32; // square widths fold around 32 (half low, half high)
    constexpr int noiseOffsetMask = 0x4FE; // an even offset of at most 1278 into the noise

    constexpr int nibbleDown = 15; // a sweep nibble of 15 starts the sweep downwards

    // Period offsets and slides accumulate every frame; beyond this size the
    // clamped period no longer changes, so they are held here instead of
    // overflowing in a song that slides for hours.
    constexpr int accumulatedPeriodLimit = 1 << 24;

    // Clamps an accumulating period term to ±2^24.
    int holdAccumulated(int value)
    {
        return std::clamp(value, -accumulatedPeriodLimit, accumulatedPeriodLimit);
    }

    // Keeps a filter position inside the range of wave sets the tables hold; every lookup of a set
    // goes through this.
    int holdFilterPosition(int position)
    {
        return std::clamp(position, waves::lowestFilterPosition, waves::highestFilterPosition);
    }

    // Moves a sweep position one step: at either limit the direction reverses,
    // unless the sweep has just started at that limit.
    void sweepStep(int& sweepPosition, int& direction, int& skipReverse, int minimum, int maximum)
    {
        // Example with limits 4..10: at position 10, moving up without skip, the direction turns
        // to -1 and the position becomes 9. If the sweep has just started at 10, the skip flag is
        // cleared instead and the direction `startSweep` chose is kept.
        if (sweepPosition == minimum || sweepPosition == maximum) {
            if (skipReverse)
                skipReverse = 0;
            else
                direction = -direction;
        }
        sweepPosition += direction;
    }

    // Only a position at or beyond a limit forces the direction and arms the one-time skip; inside
    // the limits the direction set by the play-list command stays.
    void startSweep(int sweepPosition, int& direction, int& skipReverse, int minimum, int maximum)
    {
        if (sweepPosition <= minimum) {
            skipReverse = 1;
            direction = 1;
        } else if (sweepPosition >= maximum) {
            skipReverse = 1;
            direction = -1;
        }
    }

} // namespace

// Advances the noise generator. The shift of a signed value fills the top byte with the sign
// before the OR, so for negative `t` that byte is all ones rather than a plain rotation.
std::int32_t ThxReplayer::nextNoiseSeed(std::int32_t seed)
{
    // 32-bit two's-complement arithmetic that wraps on overflow.
    const std::uint32_t t = static_cast<std::uint32_t>(seed) + 0x222B98u;
    const std::uint32_t shifted = static_cast<std::uint32_t>(static_cast<std::int32_t>(t) >> 8);
    std::uint32_t u = (t << 24) | shifted;
    u += 0xBEFF3u;
    u ^= 0x4Bu;
    return static_cast<std::int32_t>(u - 0x1A4Fu);
}

// The order matters. The note delay comes first because `readStep` may start a note that the rest
// of the frame then processes. The hard cut arms before the note cut counts. Portamento, vibrato
// and the play-list set their terms before the period is computed. The sweeps run before the
// square rebuild, and the square rebuild before the wave source is chosen. `publishVoice` later
// copies the result out.
void ThxReplayer::updateVoice(int voiceIndex)
{
    ThxVoice& voice = voices[static_cast<std::size_t>(voiceIndex)];
    applyNoteDelay(voice, voiceIndex);
    applyHardCut(voice);
    applyNoteCut(voice);
    applyEnvelope(voice);
    voice.noteVolume
        = std::clamp(voice.noteVolume + voice.volumeSlideUp - voice.volumeSlideDown, 0, fullVolume);
    applyPortamento(voice);
    applyVibrato(voice);
    applyPlayList(voice, voiceIndex);
    // The slide accumulates every frame while on, but only a nonzero total marks the period as
    // changed.
    if (voice.playListSlideOn) {
        voice.playListSlide = holdAccumulated(voice.playListSlide - voice.playListSlideSpeed);
        if (voice.playListSlide != 0)
            voice.periodChanged = 1;
    }
    applySquareSweep(voice);
    applyFilterSweep(voice);
    // `buildSquare` also switches the voice to the square wave, so a pending request rebuilds the
    // square whatever the current waveform.
    if (voice.wave == squareWave || voice.squareRequest)
        buildSquare(voice);
    // Noise picks a new random offset into the table every frame.
    if (voice.wave == noiseWave)
        voice.waveRefresh = 1;
    if (voice.waveRefresh)
        chooseWaveSource(voice);
    computePeriodAndVolume(voice);
}

// Counts the delay down; on the frame it reaches zero, the postponed step is read in full.
void ThxReplayer::applyNoteDelay(ThxVoice& voice, int voiceIndex)
{
    if (!voice.noteDelayOn)
        return;
    if (voice.noteDelayFrames > 0)
        voice.noteDelayFrames -= 1;
    else
        readStep(voiceIndex); // clears noteDelayOn and applies the rest of the step
}

// Looks at the step after the current one, which is the first step of the next track when the
// current track ends. A cut is armed only if that step names an instrument. With speed 6 and 2 cut
// frames, the cut falls after 4 frames and leaves a 2-frame release ramp. The first call arms the
// cut; the next call stops further look-ahead.
void ThxReplayer::applyHardCut(ThxVoice& voice)
{
    if (voice.hardCutFrames == 0)
        return;
    const bool nextStepInTrack = step + 1 < song.trackLength;
    const ThxStep next = nextStepInTrack ? stepAt(voice.track, step + 1) : stepAt(voice.nextTrack, 0);
    if (next.instrument == 0)
        return;
    // Held at 0 when the cut frames exceed the speed.
    const int cutFrame = std::max(speed - voice.hardCutFrames, 0);
    if (!voice.noteCutOn) {
        voice.noteCutOn = 1;
        voice.noteCutFrames = cutFrame;
        voice.hardCutReleaseFrames = speed - cutFrame;
    } else {
        voice.hardCutFrames = 0; // the cut is armed; stop looking ahead
    }
}

// Counts down; then either silences the note at once or, with hard-cut release, turns the envelope
// into a release ramp.
void ThxReplayer::applyNoteCut(ThxVoice& voice)
{
    if (!voice.noteCutOn)
        return;
    if (voice.noteCutFrames > 0) {
        voice.noteCutFrames -= 1;
        return;
    }
    voice.noteCutOn = 0;
    if (!voice.hardCutRelease) {
        voice.noteVolume = 0;
        return;
    }
    // A hard cut ramps from the present level down to the release volume. A
    // ramp of 0 frames (at speed 0, or a note cut named on the instrument's
    // own step) releases in one frame instead of dividing by zero.
    const int frames = std::max(voice.hardCutReleaseFrames, 1);
    const int releaseVolume = voice.instrument != nullptr ? voice.instrument->releaseVolume : 0;
    // From a full envelope of 16384 to a release volume of 16 (4096) over 2 frames, the step is
    // -6144 per frame. Clearing the other phases makes `applyEnvelope` run the release next.
    voice.releaseStep = -((voice.envelope - releaseVolume * 256) / frames);
    voice.releaseLeft = frames;
    voice.sustainLeft = 0;
    voice.decayLeft = 0;
    voice.attackLeft = 0;
}

// Runs one phase per frame, in the order attack, decay, sustain, release. Each phase ends by
// setting the envelope exactly to its target, which removes the rounding of the step. Without an
// instrument, the targets are those of a default instrument.
void ThxReplayer::applyEnvelope(ThxVoice& voice)
{
    const ThxInstrument none {};
    const ThxInstrument& instrument = voice.instrument != nullptr ? *voice.instrument : none;
    if (voice.attackLeft != 0) {
        voice.envelope += voice.attackStep;
        if (--voice.attackLeft == 0)
            voice.envelope = instrument.attackVolume * 256;
    } else if (voice.decayLeft != 0) {
        voice.envelope += voice.decayStep;
        if (--voice.decayLeft == 0)
            voice.envelope = instrument.decayVolume * 256;
    } else if (voice.sustainLeft != 0) {
        voice.sustainLeft -= 1;
    } else if (voice.releaseLeft != 0) {
        voice.envelope += voice.releaseStep;
        if (--voice.releaseLeft == 0)
            voice.envelope = instrument.releaseVolume * 256;
    }
}

// A tone portamento moves the offset toward its target; a plain portamento accumulates without
// end.
void ThxReplayer::applyPortamento(ThxVoice& voice)
{
    if (!voice.portaOn)
        return;
    if (voice.tonePorta) {
        const int difference = voice.periodOffset - voice.portaTarget;
        if (difference == 0)
            return;
        const int change = difference > 0 ? -voice.portaSpeed : voice.portaSpeed;
        // A sign change between the old and new difference means the target would be crossed. With
        // offset 10, target 0 and speed 4, the offset goes 6, 2, then snaps to 0 instead of -2.
        if (((difference + change) ^ difference) < 0)
            voice.periodOffset = voice.portaTarget; // would overshoot the target
        else
            voice.periodOffset += change;
    } else {
        voice.periodOffset = holdAccumulated(voice.periodOffset + voice.portaSpeed);
    }
    voice.periodChanged = 1;
}

// Waits `vibratoDelay` frames, then reads the table at the current position, scales it by the
// depth and advances by the speed. The mask wraps the position, which relies on the table length
// being a power of two.
void ThxReplayer::applyVibrato(ThxVoice& voice)
{
    if (voice.vibratoDepth == 0)
        return;
    if (voice.vibratoDelay > 0) {
        voice.vibratoDelay -= 1;
        return;
    }
    // The shift rounds toward minus infinity: -255 * 15 >> 7 is -30.
    voice.vibratoOffset
        = (vibratoTable[static_cast<std::size_t>(voice.vibratoPosition)] * voice.vibratoDepth) >> 7;
    voice.periodChanged = 1;
    voice.vibratoPosition = (voice.vibratoPosition + voice.vibratoSpeed) & (vibratoTableLength - 1);
}

// With no entries left, the wait still counts down and, once at zero, stops the slide speed while
// keeping the slide reached. Otherwise one entry is read each time the wait runs out. The position
// is advanced and the wait reloaded before the commands run, so a jump or a speed command in the
// entry overrides both.
void ThxReplayer::applyPlayList(ThxVoice& voice, int voiceIndex)
{
    const ThxInstrument* instrument = voice.instrument;
    const bool entriesLeft = instrument != nullptr && voice.playListPosition >= 0
        && voice.playListPosition < static_cast<int>(instrument->playList.size());
    if (!entriesLeft) {
        if (voice.playListWait != 0)
            voice.playListWait -= 1;
        else
            voice.playListSlideSpeed = 0;
        return;
    }
    // A wait of 1 or 0 reads an entry on this frame, since the test is `> 0` after decrementing.
    voice.playListWait -= 1;
    if (voice.playListWait > 0)
        return;
    const ThxPlayListEntry entry = instrument->playList[static_cast<std::size_t>(voice.playListPosition)];
    voice.playListPosition += 1;
    voice.playListWait = voice.playListSpeed;
    // Waveforms 5..7 fit the image's three bits but name no oscillator: they
    // keep the current waveform, like 0.
    constexpr int highestWaveform = noiseWave + 1;
    if (entry.waveform != 0 && entry.waveform <= highestWaveform) {
        voice.wave = entry.waveform - 1;
        voice.waveRefresh = 1;
        voice.playListSlide = 0;
        voice.playListSlideSpeed = 0;
    }
    // Cleared before the commands, so only an entry that names a slide keeps sliding.
    voice.playListSlideOn = 0;
    runPlayListCommand(voiceIndex, entry.command1, entry.parameter1);
    runPlayListCommand(voiceIndex, entry.command2, entry.parameter2);
    // A note of 0 leaves the previous play-list note in force.
    if (entry.note != 0) {
        voice.playListNote = entry.note;
        voice.periodChanged = 1;
        voice.fixedNote = entry.fixedNote;
    }
}

// Steps only while the square wave is active and enabled. Between steps it waits the instrument's
// square speed; without an instrument the wait reloads to 0 and the sweep steps every frame.
void ThxReplayer::applySquareSweep(ThxVoice& voice)
{
    if (voice.wave != squareWave || !voice.squareOn)
        return;
    voice.squareWait -= 1;
    if (voice.squareWait > 0)
        return;
    if (voice.squareInit) {
        voice.squareInit = 0;
        startSweep(voice.squarePosition, voice.squareDirection, voice.squareSkipReverse, voice.squareMin,
            voice.squareMax);
    }
    sweepStep(voice.squarePosition, voice.squareDirection, voice.squareSkipReverse, voice.squareMin,
        voice.squareMax);
    voice.squareRequest = 1;
    voice.squareWait = voice.instrument != nullptr ? voice.instrument->squareSpeed : 0;
}

// Speeds 0, 1 and 2 make 5, 4 and 3 moves per update with no wait. A higher speed makes one move
// every speed - 3 frames, at least 1. Speed 5, for example, moves once every 2 frames.
void ThxReplayer::applyFilterSweep(ThxVoice& voice)
{
    if (!voice.filterOn)
        return;
    voice.filterWait -= 1;
    if (voice.filterWait > 0)
        return;
    if (voice.filterInit) {
        voice.filterInit = 0;
        startSweep(voice.filterPosition, voice.filterDirection, voice.filterSkipReverse, voice.filterMin,
            voice.filterMax);
    }
    const int moves = voice.filterSpeed < 3 ? 5 - voice.filterSpeed : 1;
    for (int i = 0; i < moves; ++i) {
        sweepStep(voice.filterPosition, voice.filterDirection, voice.filterSkipReverse, voice.filterMin,
            voice.filterMax);
        // A sweep whose limits coincide, or that starts outside them, can run
        // past them; it is held at the first and the last wave set.
        voice.filterPosition = holdFilterPosition(voice.filterPosition);
    }
    voice.waveRefresh = 1;
    voice.filterWait = std::max(voice.filterSpeed - 3, 1);
}

// With wave length 3 the position is shifted left by 2, so position 10 scales to 40 and folds to
// width 24. The start lies (width - 1) cycles past the square offset. The loop takes 4 <<
// waveLength samples at stride 32 >> waveLength, always spanning 128 source samples.
// `squareSource` is replayer-wide; `updateVoice` reads it in the same call through
// `chooseWaveSource`.
void ThxReplayer::buildSquare(ThxVoice& voice)
{
    // Widths fold around 32; positions that scale beyond 64 (or below 0) are
    // held at width 0, which reads the set's 128-sample sawtooth just before
    // the first square.
    const std::int64_t scaled = static_cast<std::int64_t>(voice.squarePosition) << (5 - voice.waveLength);
    std::int64_t width = scaled > widestSquare ? 64 - scaled : scaled;
    width = std::clamp<std::int64_t>(width, 0, widestSquare);
    const int set = holdFilterPosition(voice.filterPosition) - 1;
    const std::size_t start = waves::setStart(set) + waves::squareOffset
        + static_cast<std::size_t>(width) * waves::longestCycle - waves::longestCycle;
    const std::int8_t* source = &waveTables->samples[start];
    squareSource = voice.squareBuffer.data();
    const int length = 4 << voice.waveLength;
    const int stride = 32 >> voice.waveLength;
    for (int i = 0; i < length; ++i)
        voice.squareBuffer[static_cast<std::size_t>(i)] = source[i * stride];
    voice.waveRefresh = 1;
    voice.wave = squareWave;
    voice.squareRequest = 0;
}

// Points the voice at its cycle in the shared tables for the current filter set; square uses the
// buffer just built. Noise takes an even offset from the seed and then advances the seed, so each
// voice and frame reads a different place.
void ThxReplayer::chooseWaveSource(ThxVoice& voice)
{
    const int set = holdFilterPosition(voice.filterPosition) - 1;
    const std::size_t setStart = waves::setStart(set);
    const std::int8_t* block = waveTables->samples.data();
    switch (voice.wave) {
    case triangleWave:
        voice.waveSource = block + setStart + waves::triangleOffset + waves::cycleOffset(voice.waveLength);
        break;
    case sawtoothWave:
        voice.waveSource = block + setStart + waves::sawtoothOffset + waves::cycleOffset(voice.waveLength);
        break;
    case squareWave:
        voice.waveSource = squareSource;
        break;
    default:
        voice.waveSource
            = block + setStart + waves::noiseOffset + static_cast<std::size_t>(noiseSeed & noiseOffsetMask);
        noiseSeed = nextNoiseSeed(noiseSeed);
        break;
    }
}

void ThxReplayer::computePeriodAndVolume(ThxVoice& voice)
{
    // Track note 13, transpose 2 and play-list note 1 give note 15. A fixed play-list note ignores
    // the track note, the transpose and the portamento offset, but keeps the slide and the
    // vibrato.
    const int note
        = voice.fixedNote ? voice.playListNote : voice.trackNote + voice.transpose + voice.playListNote - 1;
    voice.framePeriod = notePeriod(note);
    if (!voice.fixedNote)
        voice.framePeriod += voice.periodOffset;
    voice.framePeriod += voice.playListSlide + voice.vibratoOffset;
    voice.framePeriod = std::clamp(voice.framePeriod, lowestPeriod, highestPeriod);

    // Each factor runs 0..64 and is divided by 64 after multiplying. A full envelope with note,
    // play-list and main volumes of 64 and a voice volume of 32 gives 32.
    int volume = voice.envelope >> 8;
    volume = (volume * voice.noteVolume) >> volumeShift;
    volume = (volume * voice.playListVolume) >> volumeShift;
    volume = (volume * voice.voiceVolume) >> volumeShift;
    volume = (volume * mainVolume) >> volumeShift;
    // Envelope and instrument volumes above 64 would overdrive the mixer's
    // volume table; the result is held at 0..64.
    voice.frameVolume = std::clamp(volume, 0, fullVolume);
}

// The volume is copied every frame; the period only when it changed. Noise copies 640 bytes
// straight from the table. Other waves repeat one cycle of 4 << waveLength bytes, which divides
// 640 for every length up to 128. The guard sample is refreshed afterwards.
void ThxReplayer::publishVoice(int voiceIndex)
{
    ThxVoice& voice = voices[static_cast<std::size_t>(voiceIndex)];
    voice.outVolume = voice.frameVolume;
    if (voice.periodChanged) {
        voice.periodChanged = 0;
        voice.outPeriod = voice.framePeriod;
    }
    if (voice.waveRefresh && voice.waveSource != nullptr) {
        if (voice.wave == noiseWave) {
            std::memcpy(voice.waveBuffer.data(), voice.waveSource, waveBufferLength);
        } else {
            const std::size_t cycle = std::size_t { 4 } << voice.waveLength;
            for (std::size_t at = 0; at < waveBufferLength; at += cycle)
                std::memcpy(voice.waveBuffer.data() + at, voice.waveSource, cycle);
        }
        voice.waveBuffer[waveBufferLength] = voice.waveBuffer[0];
    }
}

// The effect of parameter 0 depends on the command: it is ignored by set-filter and toggles only
// the square sweep in toggle-sweeps. For toggle-sweeps in revision 1, 0xF1 toggles the square
// sweep upwards and the filter sweep downwards. The volume command maps 0..64 to the note volume,
// 80..144 to the play-list volume and 160..224 to the voice volume (192 gives 32); any other value
// is ignored.
void ThxReplayer::runPlayListCommand(int voiceIndex, int command, int parameter)
{
    ThxVoice& voice = voices[static_cast<std::size_t>(voiceIndex)];
    switch (command) {
    case setFilter:
        if (song.revision >= 1 && parameter != 0) {
            // Positions above 63 would select a set beyond the block.
            voice.filterPosition = holdFilterPosition(parameter);
            voice.waveRefresh = 1;
        }
        break;
    case slideUp:
        voice.playListSlideSpeed = parameter;
        voice.playListSlideOn = 1;
        break;
    case slideDown:
        voice.playListSlideSpeed = -parameter;
        voice.playListSlideOn = 1;
        break;
    case setSquare:
        // A square width set by the track suppresses exactly one later play-list width.
        if (voice.squareByTrack)
            voice.squareByTrack = 0;
        else
            voice.squarePosition = parameter >> (5 - voice.waveLength);
        break;
    case toggleSweeps:
        if (song.revision == 0 || parameter == 0) {
            voice.squareOn ^= 1;
            voice.squareInit = voice.squareOn;
            voice.squareDirection = 1;
        } else {
            const int low = parameter & 0x0F;
            const int high = parameter >> 4;
            if (low != 0) {
                voice.squareOn ^= 1;
                voice.squareInit = voice.squareOn;
                voice.squareDirection = low == nibbleDown ? -1 : 1;
            }
            if (high != 0) {
                voice.filterOn ^= 1;
                voice.filterInit = voice.filterOn;
                voice.filterDirection = high == nibbleDown ? -1 : 1;
            }
        }
        break;
    case jumpInPlayList:
        // Takes effect at the next entry; a position past the end stops the play-list.
        voice.playListPosition = parameter;
        break;
    case setVolume:
        if (parameter <= 64)
            voice.noteVolume = parameter;
        else if (parameter >= 80 && parameter <= 144)
            voice.playListVolume = parameter - 80;
        else if (parameter >= 160 && parameter <= 224)
            voice.voiceVolume = parameter - 160;
        break;
    case setPlayListSpeed:
        // Also sets the wait, overriding the reload made before the commands ran.
        voice.playListWait = parameter;
        voice.playListSpeed = parameter;
        break;
    default:
        break;
    }
}

} // namespace thx
