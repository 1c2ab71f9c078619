// Impulse Tracker writer: packed patterns, 16-bit signed samples, per-channel panning,
// linear slides; in instrument mode one instrument per sample with its envelopes.
#include "modwriter/ByteWriter.h"
#include "modwriter/EffectCodes.h"
#include "modwriter/ModuleWriter.h"
#include "modwriter/SongLimits.h"

#include <algorithm>
#include <cmath>

namespace modwriter {

namespace {
    // The header always holds 64 pan bytes and 64 volume bytes; channels past channelCount are
    // written as disabled.
    constexpr int itChannelSlots = 64;
    // The high byte holds rows per measure and the low byte rows per beat: 0x10 is 16 and 0x04 is
    // 4.
    constexpr std::uint16_t itHighlight = 0x1004; // rows per beat 4, per measure 16
    constexpr std::uint16_t itTrackerVersion = 0x0214;
    // These are flag bits of the header's flags word; writeItHeader always sets stereo and linear
    // slides, and adds instruments only in instrument mode.
    constexpr std::uint16_t itStereo = 1, itUseInstruments = 4, itLinearSlides = 8;
    constexpr std::uint8_t itGlobalVolume = 128, itMixVolume = 48, itSeparation = 128;
    constexpr std::uint8_t itChannelDisabled = 128, itCentre = 32;
    // These are note bytes in a pattern cell; writeItPattern uses note-off only in instrument
    // mode, where envelopes can respond to a release, and uses note cut otherwise.
    constexpr std::uint8_t itNoteCut = 254, itNoteOff = 255;
    constexpr int itEnvelopePoints = 25;
    // Each envelope block takes a fixed 82 bytes: 6 header bytes, 25 points of 3 bytes each, and 1
    // pad byte.
    constexpr std::size_t itEnvelopeSize = 82;
    constexpr std::uint8_t itEnvelopeOn = 1, itEnvelopeSustainLoop = 4;
    constexpr std::uint8_t itNewNoteCuts = 0;
    constexpr int itMaxFadeout = 256;
    constexpr int itNotes = 120;
    constexpr std::uint8_t itSamplePresent = 1, itSixteenBit = 2, itLooped = 16;
    constexpr std::uint8_t itSignedSamples = 1;
    constexpr std::uint8_t itUsePanning = 128;
    // In a packed cell, bit 7 of the channel byte says a mask byte follows; the mask bits then say
    // which of note, instrument, volume and effect follow, in that order.
    constexpr std::uint8_t itReadMask = 128, itHasNote = 1, itHasInstrument = 2, itHasVolume = 4,
                           itHasEffect = 8;
    // The data position field sits in the header's last 8 bytes, at offset 80 - 8 = 72, after 48
    // name and flag bytes and six 32-bit fields.
    constexpr std::size_t itSampleHeaderSize = 80;
    constexpr std::size_t itPatternHeaderSize = 8;

    // checkSong tests these limits before any byte is written.
    constexpr SongLimits itLimits = { "IT", 1, itChannelSlots, 99, 200, 255, 32, 200, 0, 119, 1u << 24 };

    // Panning 0..255 on IT's 0..64 scale.
    std::uint8_t itPanning(int panning)
    {
        // Rounds to the nearest step: 0 gives 0, 128 gives (8192 + 127) / 255 = 32, and 255 gives
        // 64.
        return static_cast<std::uint8_t>((std::clamp(panning, 0, 255) * 64 + 127) / 255);
    }

    // Writes the fixed header and the per-channel tables; writeIt appends the order list and the
    // pointer tables directly after it.
    void writeItHeader(ByteWriter& out, const Song& song, int patternCount, ItMode mode)
    {
        const bool instruments = mode == ItMode::instruments;
        out.text("IMPM", 4);
        out.text(song.title, 26);
        out.u16le(itHighlight);
        // NOTE: the list's length marks its end; an end marker would be counted as an order by some players.
        out.u16le(static_cast<std::uint16_t>(song.orders.size()));
        // The instrument count is 0 in sample mode, so pattern instrument numbers select samples
        // directly; there is always one sample per instrument.
        out.u16le(static_cast<std::uint16_t>(instruments ? song.instruments.size() : 0));
        out.u16le(static_cast<std::uint16_t>(song.instruments.size()));
        out.u16le(static_cast<std::uint16_t>(patternCount));
        out.u16le(itTrackerVersion); // made with
        out.u16le(itTrackerVersion); // compatible with
        out.u16le(
            static_cast<std::uint16_t>(itStereo | itLinearSlides | (instruments ? itUseInstruments : 0)));
        out.u16le(0); // special: no message
        out.u8(itGlobalVolume);
        out.u8(itMixVolume);
        out.u8(static_cast<std::uint8_t>(song.initialSpeed));
        out.u8(static_cast<std::uint8_t>(song.initialTempo));
        out.u8(itSeparation);
        out.u8(0); // pitch wheel depth
        out.u16le(0); // message length
        out.u32le(0); // message offset
        out.u32le(0); // reserved
        // Used channels get their panning on IT's 0..64 scale; unused ones are centred with bit 7
        // set to disable them.
        for (int channel = 0; channel < itChannelSlots; ++channel)
            out.u8(channel < song.channelCount ? itPanning(channelPanning(song, channel))
                                               : static_cast<std::uint8_t>(itCentre | itChannelDisabled));
        for (int channel = 0; channel < itChannelSlots; ++channel)
            out.u8(64); // channel volume
    }

    // The data position (bytes 72..75) is patched in once the data is placed.
    void writeItSampleHeader(ByteWriter& out, const Instrument& instrument)
    {
        const Sample& sample = instrument.sample;
        out.text("IMPS", 4);
        out.text(instrument.name, 12);
        out.u8(0);
        out.u8(64); // sample global volume
        // The present flag is set only when there are frames; samples are always 16-bit, and
        // looped when the loop has a length.
        out.u8(static_cast<std::uint8_t>((sample.frames.empty() ? 0 : itSamplePresent) | itSixteenBit
            | (sample.loopLength > 0 ? itLooped : 0)));
        out.u8(static_cast<std::uint8_t>(sample.volume));
        out.text(instrument.name, 26);
        out.u8(itSignedSamples);
        // Bit 7 switches the default pan on; a negative panning leaves it off and writes centre.
        out.u8(sample.panning >= 0 ? static_cast<std::uint8_t>(itUsePanning | itPanning(sample.panning))
                                   : itCentre);
        // Length and loop points are counted in frames, not bytes.
        out.u32le(static_cast<std::uint32_t>(sample.frames.size()));
        out.u32le(sample.loopStart);
        out.u32le(sample.loopStart + sample.loopLength); // loop end, exclusive
        out.u32le(static_cast<std::uint32_t>(std::lround(sample.baseRate))); // rate at middle C
        out.u32le(0); // sustain loop start
        out.u32le(0); // sustain loop end
        out.u32le(0); // data position
        out.zeros(4); // auto-vibrato speed, depth, rate, type
    }

    // Points as (value, tick) with the value offset by valueBias (panning runs -32..32).
    void writeEnvelope(ByteWriter& out, const Envelope& envelope, int valueBias)
    {
        // start lets the block be padded to itEnvelopeSize however many points were written.
        const std::size_t start = out.size();
        const bool sustains = envelope.sustainPoint >= 0;
        // An envelope without points is written with flags 0, so it stays off.
        out.u8(envelope.points.empty()
                ? 0
                : static_cast<std::uint8_t>(itEnvelopeOn | (sustains ? itEnvelopeSustainLoop : 0)));
        out.u8(static_cast<std::uint8_t>(envelope.points.size()));
        out.zeros(2); // loop start, end
        // Without a sustain point, both sustain bytes are 0 and the sustain flag is clear, so a
        // player ignores them.
        const auto sustain = static_cast<std::uint8_t>(sustains ? envelope.sustainPoint : 0);
        out.u8(sustain); // sustain loop start and end: hold at one point
        out.u8(sustain);
        for (const EnvelopePoint& point : envelope.points) {
            // The point value is offset by valueBias and written as a signed byte; with bias -32,
            // a panning value of 64 becomes 32.
            out.s8(static_cast<std::int8_t>(point.value + valueBias));
            out.u16le(static_cast<std::uint16_t>(point.tick));
        }
        // Pads the block to 82 bytes; in instrument mode, writeIt first checks each envelope with
        // checkEnvelope against itEnvelopePoints.
        out.zeros(itEnvelopeSize - (out.size() - start));
    }

    // sampleNumber is 1-based; writeIt passes index + 1, so instrument n plays sample n.
    void writeItInstrument(ByteWriter& out, const Instrument& instrument, int sampleNumber)
    {
        out.text("IMPI", 4);
        out.text(instrument.name, 12);
        out.u8(0);
        out.u8(itNewNoteCuts); // a new note in the channel cuts the old one
        out.u8(0); // duplicate check type: off
        out.u8(0); // duplicate check action
        // Fadeout is divided by 16 and clamped to 0..256: 1000 becomes 62, and 8000 becomes 256.
        out.u16le(static_cast<std::uint16_t>(std::clamp(instrument.fadeout / 16, 0, itMaxFadeout)));
        out.u8(0); // pitch-pan separation
        out.u8(60); // pitch-pan centre
        out.u8(128); // instrument global volume
        out.u8(itCentre); // default panning, not used (bit 7 clear)
        out.u8(0); // random volume variation
        out.u8(0); // random panning variation
        out.u16le(itTrackerVersion);
        out.u8(1); // number of samples
        out.u8(0);
        out.text(instrument.name, 26);
        out.u8(0); // filter cutoff: off
        out.u8(0); // filter resonance: off
        out.u8(0); // MIDI channel
        out.u8(0); // MIDI program
        out.u16le(0); // MIDI bank
        // Writes 120 note/sample pairs that map each note to itself on this sample, so there is no
        // transposition and no key split.
        for (int note = 0; note < itNotes; ++note) {
            out.u8(static_cast<std::uint8_t>(note)); // every note plays itself
            out.u8(static_cast<std::uint8_t>(sampleNumber)); // on this instrument's sample
        }
        writeEnvelope(out, instrument.volumeEnvelope, 0);
        writeEnvelope(out, instrument.panningEnvelope, -32);
        // An empty envelope is written for pitch, so it has flags 0 and stays off.
        writeEnvelope(out, Envelope {}, 0); // pitch
        out.zeros(4);
    }

    // Each non-empty cell is written as a channel byte, a mask byte and the fields the mask names;
    // empty cells write nothing, and each row ends with a 0 byte.
    void writeItPattern(ByteWriter& out, const Song& song, const Pattern& pattern, ItMode mode)
    {
        // A release becomes note-off when instruments carry envelopes; with samples only, it
        // becomes note cut.
        const std::uint8_t release = mode == ItMode::instruments ? itNoteOff : itNoteCut;
        const std::size_t start = out.size();
        out.u16le(0); // packed length, patched below
        out.u16le(static_cast<std::uint16_t>(pattern.rows));
        out.zeros(4);
        for (int row = 0; row < pattern.rows; ++row) {
            for (int channel = 0; channel < song.channelCount; ++channel) {
                const Cell& cell = pattern.at(row, channel, song.channelCount);
                const EffectCode code = letterEffect(cell.effect, cell.parameter, ModuleFormat::it);
                std::uint8_t mask = 0;
                if (cell.note != noNote)
                    mask |= itHasNote;
                if (cell.instrument != 0)
                    mask |= itHasInstrument;
                if (cell.volume != noVolume)
                    mask |= itHasVolume;
                // Command 0 means no effect, so Effect::none adds no effect bytes.
                if (code.command != 0)
                    mask |= itHasEffect;
                if (mask == 0)
                    continue;
                // Channels are written 1-based, and bit 7 is always set, so every cell carries its
                // own mask byte.
                out.u8(static_cast<std::uint8_t>((channel + 1) | itReadMask));
                out.u8(mask);
                if (mask & itHasNote)
                    out.u8(cell.note == releaseNote ? release : static_cast<std::uint8_t>(cell.note));
                if (mask & itHasInstrument)
                    out.u8(static_cast<std::uint8_t>(cell.instrument));
                if (mask & itHasVolume)
                    out.u8(static_cast<std::uint8_t>(cell.volume));
                if (mask & itHasEffect) {
                    out.u8(code.command);
                    out.u8(code.parameter);
                }
            }
            out.u8(0); // end of row
        }
        // The length excludes the 8-byte header; for example, 64 empty rows give 64 bytes, one end
        // byte per row.
        out.patchU16le(start, static_cast<std::uint16_t>(out.size() - start - itPatternHeaderSize));
    }
} // namespace

// Runs in this order: check the song, write the header, the orders and three zeroed pointer
// tables, then the instruments, sample headers, patterns and sample data, patching each pointer as
// its block is placed.
WriteResult writeIt(const Song& song, ItMode mode)
{
    if (std::string error = checkSong(song, itLimits); !error.empty())
        return { {}, error };
    // Envelopes are checked only in instrument mode, because only that mode writes them.
    if (mode == ItMode::instruments)
        for (const Instrument& instrument : song.instruments)
            for (const Envelope* envelope : { &instrument.volumeEnvelope, &instrument.panningEnvelope })
                if (std::string error = checkEnvelope(*envelope, instrument.name, "IT", itEnvelopePoints);
                    !error.empty())
                    return { {}, error };
    const int patternCount = static_cast<int>(song.patterns.size());
    const std::size_t instrumentCount = mode == ItMode::instruments ? song.instruments.size() : 0;

    ByteWriter out;
    writeItHeader(out, song, patternCount, mode);
    for (int order : song.orders)
        out.u8(static_cast<std::uint8_t>(order));
    // These are the instrument (instrument mode only), sample and pattern pointer tables, 4 bytes
    // per entry; the loops below fill them with absolute offsets.
    const std::size_t instrumentPointers = out.size();
    out.zeros(4 * instrumentCount);
    const std::size_t samplePointers = out.size();
    out.zeros(4 * song.instruments.size());
    const std::size_t patternPointers = out.size();
    out.zeros(4 * static_cast<std::size_t>(patternCount));

    for (std::size_t index = 0; index < instrumentCount; ++index) {
        out.patchU32le(instrumentPointers + 4 * index, static_cast<std::uint32_t>(out.size()));
        writeItInstrument(out, song.instruments[index], static_cast<int>(index) + 1);
    }
    // The header offsets are kept so the data position can be patched once the sample data is
    // placed after every pattern.
    std::vector<std::size_t> sampleHeaders;
    for (std::size_t index = 0; index < song.instruments.size(); ++index) {
        sampleHeaders.push_back(out.size());
        out.patchU32le(samplePointers + 4 * index, static_cast<std::uint32_t>(out.size()));
        writeItSampleHeader(out, song.instruments[index]);
    }
    for (int index = 0; index < patternCount; ++index) {
        const std::size_t pointer = patternPointers + 4 * static_cast<std::size_t>(index);
        out.patchU32le(pointer, static_cast<std::uint32_t>(out.size()));
        const std::size_t before = out.size();
        writeItPattern(out, song, song.patterns[static_cast<std::size_t>(index)], mode);
        // The pattern length field holds only 16 bits, so a larger pattern fails the whole write
        // and no bytes are returned.
        if (out.size() - before - itPatternHeaderSize > 0xFFFF)
            return { {}, "IT: pattern " + std::to_string(index) + " too large" };
    }
    for (std::size_t index = 0; index < song.instruments.size(); ++index) {
        // Patches bytes 72..75 of this sample's header with the offset where its frames begin.
        out.patchU32le(sampleHeaders[index] + itSampleHeaderSize - 8, static_cast<std::uint32_t>(out.size()));
        // Frames are written as 16-bit little-endian values, matching the itSixteenBit and
        // itSignedSamples flags.
        for (std::int16_t frame : song.instruments[index].sample.frames)
            out.u16le(static_cast<std::uint16_t>(frame));
    }
    return { out.take(), {} };
}

} // namespace modwriter
