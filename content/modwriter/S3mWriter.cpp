// Scream Tracker 3 writer: up to 16 channels, 64-row packed patterns, 8-bit unsigned samples,
// a panning table, blocks aligned to 16-byte paragraphs.
#include "modwriter/ByteWriter.h"
#include "modwriter/EffectCodes.h"
#include "modwriter/ModuleWriter.h"
#include "modwriter/SongLimits.h"

#include <cmath>

namespace modwriter {

namespace {
    constexpr int s3mRows = 64;
    constexpr int s3mChannelSlots = 32;
    constexpr std::size_t paragraph = 16;
    constexpr std::uint8_t s3mTypeModule = 16;
    constexpr std::uint16_t s3mTrackerVersion = 0x1320;
    constexpr std::uint16_t s3mUnsignedSamples = 2;
    constexpr std::uint8_t s3mStereoMasterVolume = 0x80 | 48;
    constexpr std::uint8_t s3mUsePanningTable = 252;
    constexpr std::uint8_t s3mUnusedChannel = 255;
    constexpr std::uint8_t s3mNoteCut = 254;
    constexpr std::uint8_t s3mNoNote = 255;
    constexpr std::uint8_t s3mSampleLooped = 1;
    constexpr std::uint8_t s3mRowEnd = 0;
    constexpr std::uint8_t s3mHasNote = 32, s3mHasVolume = 64, s3mHasEffect = 128;

    // Limits in field order: 1..16 channels, 99 instruments, 100 patterns, 254 orders, exactly 64
    // rows, notes 12..107 and at most 2^20 frames. The lowest note of 12 keeps the octave that
    // s3mNote computes from going negative.
    constexpr SongLimits s3mLimits = { "S3M", 1, 16, 99, 100, 254, s3mRows, s3mRows, 12, 107, 1u << 20 };

    std::uint8_t s3mNote(int note)
    {
        if (note == releaseNote)
            return s3mNoteCut;
        if (note == noNote)
            return s3mNoNote;
        // Song notes count from C-0 but are written one octave lower. Middle C 60 gives octave
        // 60/12-1 = 4 and semitone 0, so 0x40; the highest note 107 gives octave 7 and semitone
        // 11, so 0x7B.
        return static_cast<std::uint8_t>(((note / 12 - 1) << 4) | (note % 12)); // octave, semitone
    }

    void writeS3mHeader(ByteWriter& out, const Song& song, std::uint16_t orderCount, int patternCount)
    {
        out.text(song.title, 28);
        out.u8(0x1A);
        out.u8(s3mTypeModule);
        out.zeros(2);
        out.u16le(orderCount);
        out.u16le(static_cast<std::uint16_t>(song.instruments.size()));
        out.u16le(static_cast<std::uint16_t>(patternCount));
        out.u16le(0); // flags
        out.u16le(s3mTrackerVersion);
        out.u16le(s3mUnsignedSamples);
        out.text("SCRM", 4);
        out.u8(64); // global volume
        out.u8(static_cast<std::uint8_t>(song.initialSpeed));
        out.u8(static_cast<std::uint8_t>(song.initialTempo));
        out.u8(s3mStereoMasterVolume);
        out.u8(0); // ultra-click removal
        out.u8(s3mUsePanningTable);
        out.zeros(8);
        out.u16le(0); // no special data
        // All 32 channel slots are written; slots past the song's channel count are marked unused.
        for (int channel = 0; channel < s3mChannelSlots; ++channel) {
            if (channel >= song.channelCount) {
                out.u8(s3mUnusedChannel);
                continue;
            }
            // Only the side is kept here: panning below 128 counts as left. The finer position
            // goes into the panning table after the order list.
            const bool left = channelPanning(song, channel) < 128;
            out.u8(static_cast<std::uint8_t>((left ? 0 : 8) + channel % 8)); // L1..L8 or R1..R8
        }
    }

    // The sample data's paragraph (bytes 13..15) is patched in once the data is placed.
    void writeS3mInstrument(ByteWriter& out, const Instrument& instrument)
    {
        const Sample& sample = instrument.sample;
        out.u8(1); // sample instrument
        out.text(instrument.name, 12);
        // Bytes 13..15 of the header, counted from the type byte at 0, hold a 24-bit paragraph
        // pointer, which writeS3m fills in later.
        out.zeros(3); // data paragraph: high byte, then low word
        out.u32le(static_cast<std::uint32_t>(sample.frames.size()));
        out.u32le(sample.loopStart);
        out.u32le(sample.loopStart + sample.loopLength); // loop end, exclusive
        out.u8(static_cast<std::uint8_t>(sample.volume));
        out.u8(0);
        out.u8(0); // not packed
        out.u8(sample.loopLength > 0 ? s3mSampleLooped : 0);
        // The sample's rate at middle C is rounded to a whole number of frames per second.
        out.u32le(static_cast<std::uint32_t>(std::lround(sample.baseRate))); // rate at middle C
        out.zeros(12);
        out.text(instrument.name, 28);
        out.text("SCRS", 4);
    }

    void writeS3mPattern(ByteWriter& out, const Song& song, const Pattern& pattern)
    {
        const std::size_t start = out.size();
        // This two-byte length field counts itself, since the patch below measures from start.
        out.u16le(0); // packed length, patched below
        for (int row = 0; row < pattern.rows; ++row) {
            for (int channel = 0; channel < song.channelCount; ++channel) {
                const Cell& cell = pattern.at(row, channel, song.channelCount);
                const EffectCode code = letterEffect(cell.effect, cell.parameter, ModuleFormat::s3m);
                // The low bits carry the channel (below 16 here) and the flag bits start at 32, so
                // they never overlap.
                std::uint8_t what = static_cast<std::uint8_t>(channel);
                // An instrument without a note still sets this flag. In that case s3mNote writes
                // the no-note byte 255 before the instrument number.
                if (cell.note != noNote || cell.instrument != 0)
                    what |= s3mHasNote;
                if (cell.volume != noVolume)
                    what |= s3mHasVolume;
                if (code.command != 0)
                    what |= s3mHasEffect;
                // A cell with nothing in it writes no byte at all, and the reader leaves that
                // channel empty for the row.
                if (what == channel)
                    continue;
                out.u8(what);
                if (what & s3mHasNote) {
                    out.u8(s3mNote(cell.note));
                    out.u8(static_cast<std::uint8_t>(cell.instrument));
                }
                if (what & s3mHasVolume)
                    out.u8(static_cast<std::uint8_t>(cell.volume));
                if (what & s3mHasEffect) {
                    out.u8(code.command);
                    out.u8(code.parameter);
                }
            }
            // A zero byte ends every row, including rows in which every cell was skipped.
            out.u8(s3mRowEnd);
        }
        out.patchU16le(start, static_cast<std::uint16_t>(out.size() - start));
    }
} // namespace

WriteResult writeS3m(const Song& song)
{
    if (std::string error = checkSong(song, s3mLimits); !error.empty())
        return { {}, error };
    // Only patterns up to the highest index named in the orders are written, so a pattern past
    // that index is left out of the file.
    const int patternCount = usedPatternCount(song);
    // NOTE: the list's length marks its end; an end marker or an even-length pad
    // would be counted as an order by some players.
    const std::uint16_t orderCount = static_cast<std::uint16_t>(song.orders.size());

    ByteWriter out;
    writeS3mHeader(out, song, orderCount, patternCount);
    // Each order fits in one byte because checkSong limits S3M songs to 100 patterns.
    for (std::size_t position = 0; position < orderCount; ++position)
        out.u8(static_cast<std::uint8_t>(song.orders[position]));
    // The instrument and pattern pointer tables are reserved as zeros here and patched as each
    // block is placed.
    const std::size_t instrumentPointers = out.size();
    out.zeros(2 * song.instruments.size());
    const std::size_t patternPointers = out.size();
    out.zeros(2 * static_cast<std::size_t>(patternCount));
    // 0x20 marks the panning as given, and the low nibble is the panning scaled down to 0..15. For
    // example 255 >> 4 is 15, giving 0x2F, and 0 gives 0x20.
    for (int channel = 0; channel < s3mChannelSlots; ++channel)
        out.u8(channel < song.channelCount
                ? static_cast<std::uint8_t>(0x20 | (channelPanning(song, channel) >> 4)) // panning given
                : 0);

    // Instrument headers first (sample positions patched once known), then patterns, then samples.
    std::vector<std::size_t> instrumentHeaders;
    for (std::size_t index = 0; index < song.instruments.size(); ++index) {
        out.alignTo(paragraph);
        instrumentHeaders.push_back(out.size());
        // The pointer is the block's offset in 16-byte paragraphs, exact because alignTo has just
        // rounded the offset up.
        out.patchU16le(instrumentPointers + 2 * index, static_cast<std::uint16_t>(out.size() / paragraph));
        writeS3mInstrument(out, song.instruments[index]);
    }
    for (int index = 0; index < patternCount; ++index) {
        out.alignTo(paragraph);
        out.patchU16le(patternPointers + 2 * static_cast<std::size_t>(index),
            static_cast<std::uint16_t>(out.size() / paragraph));
        writeS3mPattern(out, song, song.patterns[static_cast<std::size_t>(index)]);
    }
    // Instrument and pattern pointers are 16-bit. This check, made after the last pattern, covers
    // every one of them; sample pointers have 24 bits and go further.
    if (out.size() / paragraph > 0xFFFF)
        return { {}, "S3M: patterns too large for paragraph pointers" };
    for (std::size_t index = 0; index < song.instruments.size(); ++index) {
        out.alignTo(paragraph);
        const std::size_t pointer = out.size() / paragraph;
        // The high byte of the 24-bit pointer comes first, at offset 13, and the low word follows
        // at offset 14.
        out.patchU8(instrumentHeaders[index] + 13, static_cast<std::uint8_t>(pointer >> 16));
        out.patchU16le(instrumentHeaders[index] + 14, static_cast<std::uint16_t>(pointer & 0xFFFF));
        // Keeping the high byte and adding 128 turns signed 16-bit frames into unsigned 8-bit:
        // -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
        for (std::int16_t frame : song.instruments[index].sample.frames)
            out.u8(static_cast<std::uint8_t>((frame >> 8) + 128));
    }
    return { out.take(), {} };
}

} // namespace modwriter
