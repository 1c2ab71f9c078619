// Encoding a ThxSong as a THX image.
#include "thx/ThxSongWriter.h"

#include "thx/ThxFormat.h"

#include <algorithm>

namespace thx {

namespace {

    // Builds the image in memory as a growing byte vector; each writer appends, and only
    // `writeSong` patches earlier bytes, for the title offset.
    class ImageBuilder {
    public:
        // Keeps only the low 8 bits, so a transpose of -1 is stored as 0xFF and 300 would become
        // 44; `checkSong` keeps values in range before this runs.
        void u8(int value) { bytes.push_back(static_cast<std::uint8_t>(value & 0xFF)); }
        // High byte first: 0x1234 is appended as 0x12, then 0x34.
        void u16BigEndian(int value)
        {
            u8(value >> 8);
            u8(value);
        }
        // Appends the characters followed by one zero byte as terminator.
        void text(const std::string& value)
        {
            bytes.insert(bytes.end(), value.begin(), value.end());
            u8(0);
        }
        std::vector<std::uint8_t> bytes;
    };

    // Collects the first value that does not fit its field.
    class RangeCheck {
    public:
        // Only the first failure is kept; later checks still run but cannot overwrite it, so
        // `error` names the earliest bad field in `checkSong`'s order.
        void check(bool fits, const std::string& where)
        {
            if (!fits && error.empty())
                error = where;
        }
        // Both bounds are inclusive; a note of 64 against 0..63 gives "... note 64 outside 0..63".
        void range(int value, int lowest, int highest, const std::string& what)
        {
            check(value >= lowest && value <= highest,
                what + " " + std::to_string(value) + " outside " + std::to_string(lowest) + ".."
                    + std::to_string(highest));
        }
        std::string error;
    };

    // Validates every value `writeSong` packs before any byte is written, so the shifts and ORs
    // there cannot spill one field into its neighbour. The order is header fields, positions,
    // tracks, then instruments.
    void checkSong(const ThxSong& song, RangeCheck& check)
    {
        check.range(song.revision, 0, format::firstUnknownRevision - 1, "revision");
        check.range(song.speedMultiplier, 1, format::maxSpeedMultiplier, "speed multiplier");
        check.range(song.restartPosition, 0, 0xFFFF, "restart position");
        check.range(static_cast<int>(song.positions.size()), 0, format::maxPositionCount, "position count");
        // At least one track is required because `writeSong` reads `tracks.front()` without a
        // test; the count is stored minus one in a byte, so 256 tracks fit.
        check.range(static_cast<int>(song.tracks.size()), 1, format::maxByteValue + 1, "track count");
        // Element 0 is counted here but never written, so 256 records give 255 stored instruments.
        check.range(
            static_cast<int>(song.instruments.size()), 0, format::maxByteValue + 1, "instrument records");
        check.range(static_cast<int>(song.subSongStarts.size()), 0, format::maxByteValue, "sub-song count");
        for (const int start : song.subSongStarts)
            check.range(start, 0, 0xFFFF, "sub-song start");
        for (std::size_t p = 0; p < song.positions.size(); ++p) {
            for (int v = 0; v < voiceCount; ++v) {
                const std::string where = "position " + std::to_string(p) + " voice " + std::to_string(v);
                check.range(song.positions[p].track[static_cast<std::size_t>(v)], 0, format::maxByteValue,
                    where + ": track");
                // Transposes are stored as signed bytes through `u8`'s masking.
                check.range(song.positions[p].transpose[static_cast<std::size_t>(v)], -128, 127,
                    where + ": transpose");
            }
        }
        // The header stores one length for all tracks, taken from track 0; every other track is
        // compared against it below.
        const std::size_t trackLength = song.tracks.empty() ? 0 : song.tracks.front().size();
        check.range(static_cast<int>(trackLength), 0, format::maxByteValue, "track length");
        for (std::size_t t = 0; t < song.tracks.size(); ++t) {
            check.check(song.tracks[t].size() == trackLength,
                "track " + std::to_string(t) + ": length differs from track 0");
            for (std::size_t s = 0; s < song.tracks[t].size(); ++s) {
                const ThxStep& step = song.tracks[t][s];
                const std::string where = "track " + std::to_string(t) + " step " + std::to_string(s);
                check.range(step.note, 0, format::maxStepNote, where + ": note");
                check.range(step.instrument, 0, format::maxStepInstrument, where + ": instrument");
                check.range(step.command, 0, format::maxCommand, where + ": command");
                check.range(step.parameter, 0, format::maxByteValue, where + ": parameter");
            }
        }
        // Starts at 1 because instrument element 0 is not part of the image.
        for (std::size_t i = 1; i < song.instruments.size(); ++i) {
            const ThxInstrument& instrument = song.instruments[i];
            const std::string where = "instrument " + std::to_string(i) + ": ";
            for (const int byteValue : { instrument.volume, instrument.attackFrames, instrument.attackVolume,
                     instrument.decayFrames, instrument.decayVolume, instrument.sustainFrames,
                     instrument.releaseFrames, instrument.releaseVolume, instrument.vibratoDelay,
                     instrument.vibratoSpeed, instrument.squareLower, instrument.squareUpper,
                     instrument.squareSpeed, instrument.playListSpeed })
                check.range(byteValue, 0, format::maxByteValue, where + "byte field");
            // These fields share bytes with others in `writeInstrument`, so their limits are the
            // widths of their bit fields rather than a whole byte.
            check.range(instrument.waveLength, 0, format::maxWaveLength, where + "wave length");
            check.range(instrument.filterSpeed, 0, format::maxFilterSpeed, where + "filter speed");
            check.range(instrument.filterLower, 0, format::maxFilterLower, where + "filter lower");
            check.range(instrument.filterUpper, 0, format::maxFilterUpper, where + "filter upper");
            check.range(instrument.vibratoDepth, 0, format::maxVibratoDepth, where + "vibrato depth");
            check.range(instrument.hardCutRelease, 0, 1, where + "hard cut release");
            check.range(instrument.hardCutFrames, 0, format::maxHardCutFrames, where + "hard cut frames");
            check.range(static_cast<int>(instrument.playList.size()), 0, format::maxByteValue,
                where + "play-list length");
            for (std::size_t e = 0; e < instrument.playList.size(); ++e) {
                const ThxPlayListEntry& entry = instrument.playList[e];
                const std::string at = where + "play-list entry " + std::to_string(e) + ": ";
                check.range(entry.note, 0, format::maxStepNote, at + "note");
                check.range(entry.fixedNote, 0, 1, at + "fixed note");
                check.range(entry.waveform, 0, format::maxPlayListWaveform, at + "waveform");
                check.range(entry.command1, 0, format::maxPlayListCommand, at + "command 1");
                check.range(entry.command2, 0, format::maxPlayListCommand, at + "command 2");
                check.range(entry.parameter1, 0, format::maxByteValue, at + "parameter 1");
                check.range(entry.parameter2, 0, format::maxByteValue, at + "parameter 2");
            }
        }
    }

    // True for an empty track too, since `all_of` over no elements is true; a step counts as empty
    // when it equals a default-constructed `ThxStep`.
    bool isEmptyTrack(const std::vector<ThxStep>& steps)
    {
        return std::all_of(
            steps.begin(), steps.end(), [](const ThxStep& step) { return step == ThxStep {}; });
    }

    // Writes a fixed 22-byte record (bytes 0..21) followed by 4 bytes per play-list entry. The
    // filter speed is split: its low five bits go to bits 3..7 of byte 1, and bit 5 goes to bit 7
    // of byte 12. For example, filter speed 37 puts 5 << 3 into byte 1 and sets bit 7 of byte 12.
    void writeInstrument(ImageBuilder& out, const ThxInstrument& instrument)
    {
        out.u8(instrument.volume); // 0
        out.u8(((instrument.filterSpeed & 0x1F) << 3) | instrument.waveLength); // 1
        out.u8(instrument.attackFrames); // 2
        out.u8(instrument.attackVolume); // 3
        out.u8(instrument.decayFrames); // 4
        out.u8(instrument.decayVolume); // 5
        out.u8(instrument.sustainFrames); // 6
        out.u8(instrument.releaseFrames); // 7
        out.u8(instrument.releaseVolume); // 8
        out.u8(0); // 9, 10, 11: unused
        out.u8(0);
        out.u8(0);
        out.u8(((instrument.filterSpeed >> 5) << 7) | instrument.filterLower); // 12
        out.u8(instrument.vibratoDelay); // 13
        out.u8((instrument.hardCutRelease << 7) | (instrument.hardCutFrames << 4)
            | instrument.vibratoDepth); // 14
        out.u8(instrument.vibratoSpeed); // 15
        out.u8(instrument.squareLower); // 16
        out.u8(instrument.squareUpper); // 17
        out.u8(instrument.squareSpeed); // 18
        out.u8(instrument.filterUpper); // 19
        out.u8(instrument.playListSpeed); // 20
        out.u8(static_cast<int>(instrument.playList.size())); // 21
        for (const ThxPlayListEntry& entry : instrument.playList) {
            // First byte: command 2 in bits 5..7, command 1 in bits 2..4, and the waveform's upper
            // two bits. Second byte: the waveform's low bit in bit 7, the fixed flag in bit 6 and
            // the note below. Waveform 3 puts 1 in the first byte and sets bit 7 of the second.
            out.u8((entry.command2 << 5) | (entry.command1 << 2) | (entry.waveform >> 1));
            out.u8(((entry.waveform & 1) << 7) | (entry.fixedNote << 6) | entry.note);
            out.u8(entry.parameter1);
            out.u8(entry.parameter2);
        }
    }

} // namespace

// Refuses the song with the first range error, then writes the header, sub-song starts, positions,
// tracks and instrument records. It then patches the title offset into bytes 4..5 and appends the
// title and the instrument names.
ThxWriteResult writeSong(const ThxSong& song, TrackZeroStorage trackZero)
{
    RangeCheck check;
    checkSong(song, check);
    if (!check.error.empty())
        return { {}, check.error };

    // `front()` is safe here because `checkSong` requires at least one track. When track 0 is
    // omitted, positions may still name track 0.
    const bool omitTrackZero
        = trackZero == TrackZeroStorage::omitWhenEmpty && isEmptyTrack(song.tracks.front());
    const int positionCount = static_cast<int>(song.positions.size());
    const int instrumentCount = song.instruments.empty() ? 0 : static_cast<int>(song.instruments.size()) - 1;

    ImageBuilder out;
    out.u8('T');
    out.u8('H');
    out.u8('X');
    out.u8(song.revision);
    // Written as zero because the title's position is known only after every record has been
    // appended.
    out.u16BigEndian(0); // title offset, patched below
    // Byte 6 holds the omit flag in bit 7, the speed multiplier minus one in bits 5..6, and the
    // high bits of the position count. For multiplier 2 and 300 positions this gives 0x21, and the
    // next byte gets 44.
    out.u8((omitTrackZero ? 0x80 : 0) | ((song.speedMultiplier - 1) << 5) | (positionCount >> 8));
    out.u8(positionCount);
    out.u16BigEndian(song.restartPosition);
    out.u8(static_cast<int>(song.tracks.front().size()));
    out.u8(static_cast<int>(song.tracks.size()) - 1);
    out.u8(instrumentCount);
    out.u8(static_cast<int>(song.subSongStarts.size()));
    for (const int start : song.subSongStarts)
        out.u16BigEndian(start);
    for (const ThxPosition& position : song.positions) {
        for (int v = 0; v < voiceCount; ++v) {
            out.u8(position.track[static_cast<std::size_t>(v)]);
            out.u8(position.transpose[static_cast<std::size_t>(v)]);
        }
    }
    // Starts at track 1 when the header flags track 0 as omitted.
    for (std::size_t t = omitTrackZero ? 1 : 0; t < song.tracks.size(); ++t) {
        for (const ThxStep& step : song.tracks[t]) {
            // A step is note << 2 plus the top two bits of the instrument, then the low instrument
            // nibble and the command nibble, then the parameter. Note 24, instrument 18, command
            // 12 and parameter 5 give 97, 44, 5.
            out.u8((step.note << 2) | (step.instrument >> 4));
            out.u8(((step.instrument & 0x0F) << 4) | step.command);
            out.u8(step.parameter);
        }
    }
    for (int i = 1; i <= instrumentCount; ++i)
        writeInstrument(out, song.instruments[static_cast<std::size_t>(i)]);

    // The title offset is a 16-bit header field, so a song whose records end beyond it cannot be
    // written at all.
    const std::size_t titleOffset = out.bytes.size();
    if (titleOffset > static_cast<std::size_t>(format::maxTitleOffset))
        return { {}, "song too large: the title would start beyond byte 65535" };
    // Replaces the zero placeholder written at bytes 4 and 5, high byte first.
    out.bytes[4] = static_cast<std::uint8_t>(titleOffset >> 8);
    out.bytes[5] = static_cast<std::uint8_t>(titleOffset & 0xFF);
    out.text(song.songTitle);
    for (int i = 1; i <= instrumentCount; ++i)
        out.text(song.instruments[static_cast<std::size_t>(i)].name);
    // The padding byte comes after the last name's terminator, so no string changes.
    if (out.bytes.size() == format::forbiddenImageSize)
        out.u8(0); // readers refuse exactly 65536 bytes; a trailing zero is harmless
    return { std::move(out.bytes), {} };
}

} // namespace thx
