// FastTracker 2 writer: packed patterns, one instrument per sample with volume and panning
// envelopes, delta-coded 16-bit samples, linear frequency table.
#include "modwriter/ByteWriter.h"
#include "modwriter/EffectCodes.h"
#include "modwriter/ModuleWriter.h"
#include "modwriter/SongLimits.h"

#include <algorithm>
#include <cmath>

namespace modwriter {

namespace {
    constexpr std::uint16_t xmVersion = 0x0104;
    // The 276 bytes are the 4-byte size field, eight 2-byte fields and the 256-byte order table.
    constexpr std::uint32_t xmHeaderSize = 276; // from the size field to the end of the order table
    constexpr int xmOrderSlots = 256;
    constexpr std::uint16_t xmLinearFrequencies = 1;
    constexpr std::uint32_t xmPatternHeaderSize = 9;
    // Counts the whole instrument header including its size field: the fields written in
    // writeXmInstrument up to the reserved bytes add up to 263.
    constexpr std::uint32_t xmInstrumentHeaderSize = 263;
    constexpr std::uint32_t xmSampleHeaderSize = 40;
    constexpr int xmEnvelopePoints = 12;
    constexpr int xmKeyOff = 97;
    // Song note 60 (C-5) becomes XM note 49, which is C-4 and plays at xmMiddleRate with relative
    // note 0. The song's range 12..107 maps to 1..96, just below the key-off value 97.
    constexpr int xmNoteOffset = 11; // XM note 1 is C-0 of an octave numbering one lower
    constexpr std::uint8_t xmPacked = 0x80, xmHasNote = 1, xmHasInstrument = 2, xmHasVolume = 4,
                           xmHasEffect = 8, xmHasParameter = 16;
    constexpr std::uint8_t xmVolumeColumnBase = 0x10;
    constexpr std::uint8_t xmEnvelopeOn = 1, xmEnvelopeSustain = 2;
    constexpr std::uint8_t xmLoopForward = 1, xmSixteenBit = 0x10;
    constexpr std::uint8_t xmCentrePanning = 128;
    constexpr double xmMiddleRate = 8363.0; // rate of C-4 with relative note 0, finetune 0
    constexpr int maxFadeout = 0xFFF;

    // XM allows 1..32 channels, 128 instruments, 256 patterns and orders, 1..256 rows, notes
    // 12..107 and 2^24 frames.
    constexpr SongLimits xmLimits = { "XM", 1, 32, 128, 256, xmOrderSlots, 1, 256, 12, 107, 1u << 24 };

    void writeXmPattern(ByteWriter& out, const Pattern& pattern)
    {
        out.u32le(xmPatternHeaderSize);
        out.u8(0); // packing type
        out.u16le(static_cast<std::uint16_t>(pattern.rows));
        const std::size_t sizeField = out.size();
        out.u16le(0); // packed data size, patched below
        // Cells are stored row by row, so one pass over them writes the rows in order.
        for (const Cell& cell : pattern.cells) {
            const EffectCode code = protrackerEffect(cell.effect, cell.parameter, ModuleFormat::xm);
            // The packed bit is always set, so even an empty cell costs one byte, the mask with no
            // field bits.
            std::uint8_t mask = xmPacked;
            if (cell.note != noNote)
                mask |= xmHasNote;
            if (cell.instrument != 0)
                mask |= xmHasInstrument;
            if (cell.volume != noVolume)
                mask |= xmHasVolume;
            if (code.command != 0)
                mask |= xmHasEffect;
            // The parameter byte is tested apart from the command, so a cell whose command is 0
            // but whose parameter is not still writes its parameter.
            if (code.parameter != 0)
                mask |= xmHasParameter;
            out.u8(mask);
            if (mask & xmHasNote)
                out.u8(static_cast<std::uint8_t>(
                    cell.note == releaseNote ? xmKeyOff : cell.note - xmNoteOffset));
            if (mask & xmHasInstrument)
                out.u8(static_cast<std::uint8_t>(cell.instrument));
            if (mask & xmHasVolume)
                out.u8(static_cast<std::uint8_t>(xmVolumeColumnBase + cell.volume));
            if (mask & xmHasEffect)
                out.u8(code.command);
            if (mask & xmHasParameter)
                out.u8(code.parameter);
        }
        // Unlike S3M, the packed size here leaves out its own two bytes.
        out.patchU16le(sizeField, static_cast<std::uint16_t>(out.size() - sizeField - 2));
    }

    void writeEnvelopePoints(ByteWriter& out, const Envelope& envelope)
    {
        // All 12 point slots are always written, 48 bytes per envelope, with unused slots zeroed.
        // checkEnvelope has already limited a song's envelopes to 12 points with ticks up to
        // 0xFFFF.
        for (int i = 0; i < xmEnvelopePoints; ++i) {
            const bool used = i < static_cast<int>(envelope.points.size());
            out.u16le(
                used ? static_cast<std::uint16_t>(envelope.points[static_cast<std::size_t>(i)].tick) : 0);
            out.u16le(
                used ? static_cast<std::uint16_t>(envelope.points[static_cast<std::size_t>(i)].value) : 0);
        }
    }

    std::uint8_t envelopeType(const Envelope& envelope)
    {
        if (envelope.points.empty())
            return 0;
        // The sustain flag is set only when a sustain point is given, so the 0 written for a
        // missing sustain point is never used.
        return static_cast<std::uint8_t>(xmEnvelopeOn | (envelope.sustainPoint >= 0 ? xmEnvelopeSustain : 0));
    }

    void writeXmInstrument(ByteWriter& out, const Instrument& instrument)
    {
        const Sample& sample = instrument.sample;
        out.u32le(xmInstrumentHeaderSize);
        out.text(instrument.name, 22);
        out.u8(0); // type
        out.u16le(1); // one sample
        out.u32le(xmSampleHeaderSize);
        // The 96-entry keymap is all zeros, mapping every note to the instrument's single sample.
        out.zeros(96); // every note plays sample 0
        writeEnvelopePoints(out, instrument.volumeEnvelope);
        writeEnvelopePoints(out, instrument.panningEnvelope);
        out.u8(static_cast<std::uint8_t>(instrument.volumeEnvelope.points.size()));
        out.u8(static_cast<std::uint8_t>(instrument.panningEnvelope.points.size()));
        out.u8(static_cast<std::uint8_t>(std::max(instrument.volumeEnvelope.sustainPoint, 0)));
        out.zeros(2); // volume loop start, end
        out.u8(static_cast<std::uint8_t>(std::max(instrument.panningEnvelope.sustainPoint, 0)));
        out.zeros(2); // panning loop start, end
        out.u8(envelopeType(instrument.volumeEnvelope));
        out.u8(envelopeType(instrument.panningEnvelope));
        out.zeros(4); // auto-vibrato type, sweep, depth, rate
        // Fadeout values outside 0..4095 are clamped to fit.
        out.u16le(static_cast<std::uint16_t>(std::clamp(instrument.fadeout, 0, maxFadeout)));
        out.zeros(22); // reserved

        // Relative note and finetune (1/128 semitone) that bring C-4 to the sample's base rate.
        const double semitones = 12.0 * std::log2(sample.baseRate / xmMiddleRate);
        const long relativeNote = std::lround(semitones);
        // For a base rate of 44100, semitones is about 28.78, giving relativeNote 29 and finetune
        // round(-0.22 * 128) = -28. A rate of 16726 gives exactly 12 and 0.
        const long finetune
            = std::clamp(std::lround((semitones - static_cast<double>(relativeNote)) * 128.0), -128L, 127L);
        // Lengths and loop points are given in bytes, so each is doubled for 16-bit frames.
        out.u32le(static_cast<std::uint32_t>(2 * sample.frames.size())); // length in bytes
        out.u32le(2 * sample.loopStart);
        out.u32le(2 * sample.loopLength);
        out.u8(static_cast<std::uint8_t>(sample.volume));
        out.s8(static_cast<std::int8_t>(finetune));
        out.u8(static_cast<std::uint8_t>(xmSixteenBit | (sample.loopLength > 0 ? xmLoopForward : 0)));
        out.u8(
            sample.panning >= 0 ? static_cast<std::uint8_t>(std::min(sample.panning, 255)) : xmCentrePanning);
        out.s8(static_cast<std::int8_t>(relativeNote));
        out.u8(0); // reserved
        out.text(instrument.name, 22);
        std::int16_t previous = 0;
        for (std::int16_t frame : sample.frames) {
            // The difference is taken in int and then cast to 16 bits, so it wraps modulo 65536.
            // Frames 100 then 90 write 100 and then 0xFFF6 (-10).
            out.u16le(static_cast<std::uint16_t>(frame - previous)); // delta coded, wrapping
            previous = frame;
        }
    }
} // namespace

WriteResult writeXm(const Song& song)
{
    if (std::string error = checkSong(song, xmLimits); !error.empty())
        return { {}, error };
    for (const Instrument& instrument : song.instruments) {
        for (const Envelope* envelope : { &instrument.volumeEnvelope, &instrument.panningEnvelope })
            if (std::string error = checkEnvelope(*envelope, instrument.name, "XM", xmEnvelopePoints);
                !error.empty())
                return { {}, error };
        // Rates more than 95 semitones from 8363 are refused, which keeps the rounded relative
        // note within the signed byte it is written as.
        if (std::abs(12.0 * std::log2(instrument.sample.baseRate / xmMiddleRate)) > 95.0)
            return { {}, "XM: base rate of " + instrument.name + " out of reach" };
    }
    // Unlike S3M, every pattern in the song is written, including patterns that no order names.
    const int patternCount = static_cast<int>(song.patterns.size());

    ByteWriter out;
    out.text("Extended Module: ", 17);
    out.text(song.title, 20);
    out.u8(0x1A);
    out.text("musicdisk modwriter", 20);
    out.u16le(xmVersion);
    out.u32le(xmHeaderSize);
    out.u16le(static_cast<std::uint16_t>(song.orders.size()));
    out.u16le(0); // restart position
    out.u16le(static_cast<std::uint16_t>(song.channelCount));
    out.u16le(static_cast<std::uint16_t>(patternCount));
    out.u16le(static_cast<std::uint16_t>(song.instruments.size()));
    out.u16le(xmLinearFrequencies);
    out.u16le(static_cast<std::uint16_t>(song.initialSpeed));
    out.u16le(static_cast<std::uint16_t>(song.initialTempo));
    // The order table always has 256 slots, with slots past the song's orders written as 0.
    for (int position = 0; position < xmOrderSlots; ++position)
        out.u8(position < static_cast<int>(song.orders.size())
                ? static_cast<std::uint8_t>(song.orders[static_cast<std::size_t>(position)])
                : 0);
    for (const Pattern& pattern : song.patterns)
        writeXmPattern(out, pattern);
    for (const Instrument& instrument : song.instruments)
        writeXmInstrument(out, instrument);
    return { out.take(), {} };
}

} // namespace modwriter
