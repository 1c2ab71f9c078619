// The replayer's sequencer: sub-song start, frame sequencing and track steps.
#include "thx/ThxReplayer.h"

#include "thx/ThxPitchTables.h"
#include "thx/ThxVoice.h"

#include <algorithm>

namespace thx {

namespace {

    constexpr int initialSpeed = 6;

    // Track commands.
    enum TrackCommand : int {
        positionHundreds = 0,
        portamentoUp = 1,
        portamentoDown = 2,
        tonePortamento = 3,
        tonePortamentoVolumeSlide = 5,
        squareWidth = 9,
        volumeSlide = 10,
        positionJumpCommand = 11,
        volumeCommand = 12,
        stepJump = 13,
        extendedCommand = 14,
        speedCommand = 15,
    };

    // Sub-commands of command 14, in the parameter's high nibble.
    enum ExtendedCommand : int {
        fineSlideUp = 1,
        fineSlideDown = 2,
        vibratoControl = 4,
        fineVolumeUp = 10,
        fineVolumeDown = 11,
        noteCut = 12,
        noteDelay = 13,
    };

    // Position jumps build decimal numbers (command 0 then 11, possibly on every
    // voice and every frame at speed 0). Any value at or beyond the position count
    // means "restart", so the number is held here instead of overflowing.
    constexpr int jumpTargetLimit = 1 << 20;

} // namespace

ThxReplayer::ThxReplayer()
{
    song.clearSong();
    for (int voice = 0; voice < voiceCount; ++voice)
        resetVoice(voice);
}

void ThxReplayer::initReplayer(std::shared_ptr<const ThxWaveTables> tables)
{
    waveTables = tables ? std::move(tables) : sharedWaveTables();
    const std::int8_t* plain = &waveTables->samples[waves::setStart(waves::plainSet)];
    triangleBase = plain + waves::triangleOffset;
    sawtoothBase = plain + waves::sawtoothOffset;
    noiseBase = plain + waves::noiseOffset;
}

ThxLoadResult ThxReplayer::loadSong(std::span<const std::uint8_t> image)
{
    // The voices point at the old song's instruments: reset them with it, so
    // that a frame played before the next startSubSong reads nothing freed.
    for (int voice = 0; voice < voiceCount; ++voice)
        resetVoice(voice);
    return thx::loadSong(song, image);
}

int ThxReplayer::startPositionOf(int index) const
{
    // A start outside the position list begins the song at its first position.
    if (index == 0 || static_cast<std::size_t>(index) > song.subSongStarts.size())
        return 0;
    const int start = song.subSongStarts[static_cast<std::size_t>(index) - 1];
    return start < static_cast<int>(song.positions.size()) ? start : 0;
}

bool ThxReplayer::startSubSong(int index)
{
    if (index < 0 || index > song.subSongCount)
        return false;
    position = startPositionOf(index);
    nextPosition = 0;
    positionJump = 0;
    mainVolume = fullVolume;
    step = 0;
    nextStep = 0;
    speed = initialSpeed;
    tick = 0;
    newPosition = 1;
    for (int voice = 0; voice < voiceCount; ++voice)
        resetVoice(voice);
    return true;
}

void ThxReplayer::resetVoice(int voice)
{
    voices[static_cast<std::size_t>(voice)] = ThxVoice {};
    voices[static_cast<std::size_t>(voice)].voiceVolume = fullVolume;
}

ThxStep ThxReplayer::stepAt(int track, int stepIndex) const
{
    // Tracks above highestTrack and steps beyond the track read as empty steps;
    // an instrument number beyond the instrument list reads as "no instrument".
    if (track < 0 || static_cast<std::size_t>(track) >= song.tracks.size())
        return {};
    const auto& steps = song.tracks[static_cast<std::size_t>(track)];
    if (stepIndex < 0 || static_cast<std::size_t>(stepIndex) >= steps.size())
        return {};
    ThxStep result = steps[static_cast<std::size_t>(stepIndex)];
    if (static_cast<std::size_t>(result.instrument) >= song.instruments.size())
        result.instrument = 0;
    return result;
}

void ThxReplayer::playFrame()
{
    if (!waveTables)
        return;
    if (tick <= 0) {
        if (newPosition) {
            // An empty position list plays track 0 untransposed on every voice.
            const int count = static_cast<int>(song.positions.size());
            const ThxPosition none {};
            const ThxPosition& current
                = position < count ? song.positions[static_cast<std::size_t>(position)] : none;
            const int following = position + 1 < count ? position + 1 : 0;
            const ThxPosition& next
                = following < count ? song.positions[static_cast<std::size_t>(following)] : none;
            for (int v = 0; v < voiceCount; ++v) {
                voices[static_cast<std::size_t>(v)].track = current.track[static_cast<std::size_t>(v)];
                voices[static_cast<std::size_t>(v)].transpose
                    = current.transpose[static_cast<std::size_t>(v)];
                voices[static_cast<std::size_t>(v)].nextTrack = next.track[static_cast<std::size_t>(v)];
            }
            newPosition = 0;
        }
        for (int v = 0; v < voiceCount; ++v)
            readStep(v);
        tick = speed;
    }

    for (int v = 0; v < voiceCount; ++v)
        updateVoice(v);

    if (speed > 0) {
        tick -= 1;
        if (tick <= 0) {
            if (!positionJump) {
                step += 1;
                if (step >= song.trackLength) {
                    nextStep = 0;
                    positionJump = 1;
                    nextPosition = position + 1;
                }
            }
            if (positionJump) {
                step = nextStep;
                position = nextPosition;
                positionJump = 0;
                nextStep = 0;
                nextPosition = 0;
                if (position >= song.positionCount)
                    position = song.restartPosition;
                // A restart position outside the list restarts at the first position.
                if (position >= static_cast<int>(song.positions.size()))
                    position = 0;
                newPosition = 1;
            }
        }
    }

    for (int v = 0; v < voiceCount; ++v)
        publishVoice(v);
}

void ThxReplayer::readStep(int voiceIndex)
{
    ThxVoice& voice = voices[static_cast<std::size_t>(voiceIndex)];
    const ThxStep current = stepAt(voice.track, step);
    const int high = current.parameter >> 4;
    const int low = current.parameter & 0x0F;

    voice.volumeSlideUp = 0;
    voice.volumeSlideDown = 0;

    // First group: sequencing, slides, note cut and delay, speed.
    switch (current.command) {
    case positionHundreds:
        if (low >= 1 && low <= 9)
            nextPosition = low;
        break;
    case tonePortamentoVolumeSlide:
    case volumeSlide:
        voice.volumeSlideDown = low;
        voice.volumeSlideUp = high;
        break;
    case positionJumpCommand:
        nextPosition = std::min(nextPosition, jumpTargetLimit) * 100 + high * 10 + low;
        positionJump = 1;
        break;
    case stepJump:
        nextPosition = position + 1;
        nextStep = high * 10 + low;
        if (nextStep >= song.trackLength)
            nextStep = 0;
        positionJump = 1;
        break;
    case extendedCommand:
        if (high == noteCut && low < speed) {
            voice.noteCutFrames = low;
            if (low != 0) {
                voice.noteCutOn = 1;
                voice.hardCutRelease = 0;
            }
        } else if (high == noteDelay) {
            if (voice.noteDelayOn) {
                voice.noteDelayOn = 0; // the delay has run out: play the step now
            } else if (low < speed) {
                voice.noteDelayFrames = low;
                if (low != 0) {
                    voice.noteDelayOn = 1;
                    return; // updateVoice reads the step again when the delay runs out
                }
            }
        }
        break;
    case speedCommand:
        speed = current.parameter;
        break;
    default:
        break;
    }

    if (current.instrument != 0)
        startNote(voiceIndex, song.instruments[static_cast<std::size_t>(current.instrument)]);

    voice.portaOn = 0;

    // Second group: the note.
    switch (current.command) {
    case tonePortamento:
    case tonePortamentoVolumeSlide:
        if (current.parameter != 0)
            voice.portaSpeed = current.parameter;
        if (current.note != 0) {
            // notePeriod holds notes 61..63 at the last table entry.
            const int difference = notePeriod(voice.trackNote) - notePeriod(current.note);
            if (voice.periodOffset + difference != 0)
                voice.portaTarget = -difference;
        }
        voice.portaOn = 1;
        voice.tonePorta = 1;
        break;
    case squareWidth:
        voice.squarePosition = current.parameter >> (5 - voice.waveLength);
        voice.squareRequest = 1;
        voice.squareByTrack = 1;
        [[fallthrough]];
    default:
        if (current.note != 0) {
            voice.trackNote = current.note;
            voice.periodChanged = 1;
        }
        break;
    }

    // Third group: portamento, volume and fine adjustments.
    switch (current.command) {
    case portamentoUp:
        voice.portaSpeed = -current.parameter;
        voice.portaOn = 1;
        voice.tonePorta = 0;
        break;
    case portamentoDown:
        voice.portaSpeed = current.parameter;
        voice.portaOn = 1;
        voice.tonePorta = 0;
        break;
    case volumeCommand:
        if (current.parameter <= 64) {
            voice.noteVolume = current.parameter;
        } else if (current.parameter >= 80 && current.parameter <= 144) {
            for (ThxVoice& each : voices)
                each.voiceVolume = current.parameter - 80;
        } else if (current.parameter >= 160 && current.parameter <= 224) {
            voice.voiceVolume = current.parameter - 160;
        }
        break;
    case extendedCommand:
        switch (high) {
        case fineSlideUp:
            voice.periodOffset = -low;
            voice.periodChanged = 1;
            break;
        case fineSlideDown:
            voice.periodOffset = low;
            voice.periodChanged = 1;
            break;
        case vibratoControl:
            voice.vibratoDepth = low;
            break;
        case fineVolumeUp:
            voice.noteVolume = std::min(voice.noteVolume + low, fullVolume);
            break;
        case fineVolumeDown:
            voice.noteVolume = std::max(voice.noteVolume - low, 0);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void ThxReplayer::startNote(int voiceIndex, const ThxInstrument& instrument)
{
    ThxVoice& voice = voices[static_cast<std::size_t>(voiceIndex)];
    voice.instrument = &instrument;
    voice.playListVolume = fullVolume;
    voice.portaTarget = 0;
    voice.periodOffset = 0;
    voice.portaSpeed = 0;
    voice.envelope = 0;
    startEnvelope(voice, instrument);

    // Wave lengths 6 and 7 fit the image's three bits but not the tables:
    // they play as the longest cycle, 128 samples.
    voice.waveLength = std::clamp(instrument.waveLength, 0, waves::waveLengthCount - 1);
    voice.noteVolume = instrument.volume;

    voice.vibratoPosition = 0;
    voice.vibratoDelay = instrument.vibratoDelay;
    voice.vibratoDepth = instrument.vibratoDepth;
    voice.vibratoSpeed = instrument.vibratoSpeed;
    voice.vibratoOffset = 0;

    voice.hardCutRelease = instrument.hardCutRelease;
    voice.hardCutFrames = instrument.hardCutFrames;

    voice.squareSkipReverse = 0;
    voice.squareByTrack = 0;
    voice.squareOn = 0;
    voice.squareWait = 0;
    const int shift = 5 - voice.waveLength;
    const int squareLower = instrument.squareLower >> shift;
    const int squareUpper = instrument.squareUpper >> shift;
    voice.squareMin = std::min(squareLower, squareUpper);
    voice.squareMax = std::max(squareLower, squareUpper);

    voice.filterOn = 0;
    voice.filterWait = 0;
    voice.filterSkipReverse = 0;
    voice.filterSpeed = instrument.filterSpeed;
    // Filter limits beyond the 63 wave sets (filterLower may be up to 127) are
    // held at the last set, so a sweep never selects a set outside the block.
    const int filterLower
        = std::clamp(instrument.filterLower, waves::lowestFilterPosition, waves::highestFilterPosition);
    const int filterUpper
        = std::clamp(instrument.filterUpper, waves::lowestFilterPosition, waves::highestFilterPosition);
    voice.filterMin = std::min(filterLower, filterUpper);
    voice.filterMax = std::max(filterLower, filterUpper);
    voice.filterPosition = waves::plainFilterPosition;

    voice.playListPosition = 0;
    voice.playListWait = 0;
    voice.playListSpeed = instrument.playListSpeed;
}

void ThxReplayer::startEnvelope(ThxVoice& voice, const ThxInstrument& instrument)
{
    // A phase of 0 frames is skipped by the envelope, so its step is never
    // used; it is set to 0 instead of dividing by zero.
    const auto perFrame = [](int change, int frames) { return frames != 0 ? change * 256 / frames : 0; };
    voice.attackLeft = instrument.attackFrames;
    voice.attackStep = perFrame(instrument.attackVolume, instrument.attackFrames);
    voice.decayLeft = instrument.decayFrames;
    voice.decayStep = perFrame(instrument.decayVolume - instrument.attackVolume, instrument.decayFrames);
    voice.sustainLeft = instrument.sustainFrames;
    voice.releaseLeft = instrument.releaseFrames;
    voice.releaseStep = perFrame(instrument.releaseVolume - instrument.decayVolume, instrument.releaseFrames);
}

int ThxReplayer::waveSourceOffset(int voiceIndex) const
{
    const std::int8_t* source = voices[static_cast<std::size_t>(voiceIndex)].waveSource;
    if (source == nullptr)
        return -1000;
    for (int v = 0; v < voiceCount; ++v)
        if (source == voices[static_cast<std::size_t>(v)].squareBuffer.data())
            return -1 - v;
    return static_cast<int>(source - waveTables->samples.data());
}

} // namespace thx
