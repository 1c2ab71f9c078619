// Decoding a THX image (revisions 0 and 1) into a ThxSong.
#include "thx/ThxSongLoader.h"

#include "resources/ByteReader.h"
#include "thx/ThxFormat.h"

namespace thx {

namespace {

    using resources::ByteReader;

    // Bundles the problem, the byte offset where decoding stopped and the name of the record being
    // read; message() later joins all three into one line of text.
    ThxLoadResult refuse(ThxLoadProblem problem, std::size_t offset, const char* record)
    {
        return ThxLoadResult { problem, offset, record };
    }

    // Unpacks one 3-byte step. For example, bytes 0x05 0x3C 0x20 give note 1, instrument (1 << 4)
    // | 3 = 19, command 12 and parameter 32.
    ThxStep readStep(ByteReader& reader)
    {
        const int byte0 = reader.readU8();
        const int byte1 = reader.readU8();
        const int byte2 = reader.readU8();
        ThxStep step;
        step.note = byte0 >> 2; // byte 0 bits 7-2
        step.instrument = ((byte0 & 0x03) << 4) | (byte1 >> 4); // byte 0 bits 1-0, byte 1 bits 7-4
        step.command = byte1 & 0x0F; // byte 1 bits 3-0
        step.parameter = byte2;
        return step;
    }

    // Unpacks one 4-byte play-list entry. The 3-bit waveform straddles both bytes, so values 5..7
    // can come out of the image even though the replayer ignores them.
    ThxPlayListEntry readPlayListEntry(ByteReader& reader)
    {
        const int byte0 = reader.readU8();
        const int byte1 = reader.readU8();
        ThxPlayListEntry entry;
        entry.command2 = byte0 >> 5; // byte 0 bits 7-5
        entry.command1 = (byte0 >> 2) & 0x07; // byte 0 bits 4-2
        entry.waveform = ((byte0 & 0x03) << 1) | (byte1 >> 7); // byte 0 bits 1-0, byte 1 bit 7
        entry.fixedNote = (byte1 >> 6) & 0x01; // byte 1 bit 6
        entry.note = byte1 & 0x3F; // byte 1 bits 5-0
        entry.parameter1 = reader.readU8();
        entry.parameter2 = reader.readU8();
        return entry;
    }

    // Reads the 22-byte instrument header (the caller has checked its length).
    void readInstrumentHeader(ByteReader& reader, ThxInstrument& instrument)
    {
        instrument.volume = reader.readU8(); // 0
        const int byte1 = reader.readU8(); // 1: wave length, filter speed bits 4-0
        instrument.waveLength = byte1 & 0x07;
        const int filterSpeedLow = byte1 >> 3;
        instrument.attackFrames = reader.readU8(); // 2
        instrument.attackVolume = reader.readU8(); // 3
        instrument.decayFrames = reader.readU8(); // 4
        instrument.decayVolume = reader.readU8(); // 5
        instrument.sustainFrames = reader.readU8(); // 6
        instrument.releaseFrames = reader.readU8(); // 7
        instrument.releaseVolume = reader.readU8(); // 8
        reader.readU8(); // 9, 10, 11: not used
        reader.readU8();
        reader.readU8();
        const int byte12 = reader.readU8(); // 12: filter speed bit 5, filter lower
        // Filter speed is six bits split across bytes 1 and 12. For example, byte 1 = 0xF9 gives
        // low bits 31, and byte 12 = 0x85 adds bit 5, giving a filter speed of 63 and a filter
        // lower of 5.
        instrument.filterSpeed = ((byte12 >> 7) << 5) | filterSpeedLow;
        instrument.filterLower = byte12 & 0x7F;
        instrument.vibratoDelay = reader.readU8(); // 13
        const int byte14 = reader.readU8(); // 14: hard cut release, hard cut frames, vibrato depth
        instrument.hardCutRelease = byte14 >> 7;
        instrument.hardCutFrames = (byte14 >> 4) & 0x07;
        instrument.vibratoDepth = byte14 & 0x0F;
        instrument.vibratoSpeed = reader.readU8(); // 15
        instrument.squareLower = reader.readU8(); // 16
        instrument.squareUpper = reader.readU8(); // 17
        instrument.squareSpeed = reader.readU8(); // 18
        instrument.filterUpper = reader.readU8() & 0x3F; // 19: bits 7-6 not used
        instrument.playListSpeed = reader.readU8(); // 20
        instrument.playListLength = reader.readU8(); // 21
    }

    // Fills `song` field by field as it reads, so a refusal part-way leaves a half-filled song;
    // loadSong clears it in that case. The cheap checks on size, magic and revision come first,
    // before anything is read from the body.
    ThxLoadResult decode(ThxSong& song, std::span<const std::uint8_t> image)
    {
        if (image.size() < format::headerBytes)
            return refuse(ThxLoadProblem::tooShort, 0, "header");
        if (image.size() == format::forbiddenImageSize)
            return refuse(ThxLoadProblem::forbiddenSize, 0, "image");
        if (image[0] != 'T' || image[1] != 'H' || image[2] != 'X')
            return refuse(ThxLoadProblem::badMagic, 0, "magic");

        // Reads the remaining header fields in sequence from the revision byte onward: revision,
        // title offset, flags and position count, restart position, then the four counts.
        ByteReader header(image, format::revisionOffset);
        song.revision = header.readU8();
        if (song.revision >= format::firstUnknownRevision)
            return refuse(ThxLoadProblem::badRevision, format::revisionOffset, "revision");

        const int titleOffset = header.readU16BigEndian();
        // The names reader starts at the title and keeps its place, so each instrument name is
        // read from just past the previous terminator.
        ByteReader names(image, static_cast<std::size_t>(titleOffset));
        song.songTitle = names.readZeroTerminated();

        // For example, byte 6 = 0xA3 sets the empty-track-0 flag (bit 7), gives speed multiplier
        // ((0xA3 >> 5) & 3) + 1 = 2, and puts 3 in the high part of the position count (3 * 256 +
        // the next byte).
        const int byte6 = header.readU8();
        const bool trackZeroEmpty = (byte6 & 0x80) != 0;
        song.speedMultiplier = ((byte6 >> 5) & 0x03) + 1;
        song.positionCount = (byte6 & 0x0F) * 256 + header.readU8();
        song.restartPosition = header.readU16BigEndian();
        song.trackLength = header.readU8();
        song.highestTrack = header.readU8();
        song.instrumentCount = header.readU8();
        song.subSongCount = header.readU8();

        // The body sections follow each other with no gaps: sub-song starts, positions, tracks,
        // then instruments. Every record is length-checked before it is read, so a short image is
        // refused at the offset of the first record that does not fit.
        ByteReader body(image, format::headerBytes);
        for (int i = 0; i < song.subSongCount; ++i) {
            if (!body.has(format::subSongStartBytes))
                return refuse(ThxLoadProblem::truncated, body.offset(), "sub-song start");
            song.subSongStarts.push_back(body.readU16BigEndian());
        }

        for (int i = 0; i < song.positionCount; ++i) {
            if (!body.has(format::positionBytes))
                return refuse(ThxLoadProblem::truncated, body.offset(), "position");
            ThxPosition position;
            for (int voice = 0; voice < voiceCount; ++voice) {
                position.track[voice] = body.readU8();
                position.transpose[voice] = body.readS8();
            }
            song.positions.push_back(position);
        }

        song.tracks.assign(static_cast<std::size_t>(song.highestTrack) + 1, {});
        for (int track = 0; track <= song.highestTrack; ++track) {
            auto& steps = song.tracks[static_cast<std::size_t>(track)];
            // When the flag is set, track 0 takes no bytes from the image. It still gets
            // trackLength empty steps, so every track has the same length.
            if (track == 0 && trackZeroEmpty) {
                steps.assign(static_cast<std::size_t>(song.trackLength), ThxStep {});
                continue;
            }
            for (int step = 0; step < song.trackLength; ++step) {
                if (!body.has(format::stepBytes))
                    return refuse(ThxLoadProblem::truncated, body.offset(), "track step");
                steps.push_back(readStep(body));
            }
        }

        // Element 0 stays a default instrument, because step instrument 0 means "no instrument";
        // real instruments are numbered from 1.
        song.instruments.assign(static_cast<std::size_t>(song.instrumentCount) + 1, {});
        for (int number = 1; number <= song.instrumentCount; ++number) {
            auto& instrument = song.instruments[static_cast<std::size_t>(number)];
            instrument.name = names.readZeroTerminated();
            if (!body.has(format::instrumentHeaderBytes))
                return refuse(ThxLoadProblem::truncated, body.offset(), "instrument header");
            readInstrumentHeader(body, instrument);
            // playListLength comes straight from the image, so the loop reads exactly that many
            // entries and the vector's size matches the count.
            for (int entry = 0; entry < instrument.playListLength; ++entry) {
                if (!body.has(format::playListEntryBytes))
                    return refuse(ThxLoadProblem::truncated, body.offset(), "play-list entry");
                instrument.playList.push_back(readPlayListEntry(body));
            }
        }
        // A default-constructed result stands for success here.
        return {};
    }

    // The final return covers problem values outside the named cases.
    const char* describe(ThxLoadProblem problem)
    {
        switch (problem) {
        case ThxLoadProblem::none:
            return "THX image loaded";
        case ThxLoadProblem::tooShort:
            return "THX image too short";
        case ThxLoadProblem::forbiddenSize:
            return "THX image of exactly 65536 bytes";
        case ThxLoadProblem::badMagic:
            return "not a THX image (no \"THX\" magic)";
        case ThxLoadProblem::badRevision:
            return "unknown THX revision";
        case ThxLoadProblem::truncated:
            return "THX image truncated";
        }
        return "THX image refused";
    }

} // namespace

// A refusal reads, for example, "THX image truncated: position at byte 14"; a success gets no
// suffix.
std::string ThxLoadResult::message() const
{
    std::string text = describe(problem);
    if (problem != ThxLoadProblem::none)
        text += std::string(": ") + record + " at byte " + std::to_string(offset);
    return text;
}

// Clearing first drops everything the previous song held. Clearing again on failure means a
// refused image leaves an empty song rather than a partly decoded one.
ThxLoadResult loadSong(ThxSong& song, std::span<const std::uint8_t> image)
{
    song.clearSong();
    const ThxLoadResult result = decode(song, image);
    if (!result.ok())
        song.clearSong();
    return result;
}

} // namespace thx
