// Decoding and refusing THX images byte by byte.
#include "thx/ThxSongLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace thx {
namespace {

    using Bytes = std::vector<std::uint8_t>;

    // A header with the given counts; the caller appends the body, then `finish`
    // appends the title and names and points the title offset at them.
    struct Image {
        // The image under construction; header fills its first fourteen bytes, and the other
        // members only append, except finish, which also rewrites bytes 4 and 5.
        Bytes bytes;

        // Lays out the fourteen header bytes: the magic THX, the revision at byte 3, a zero title
        // offset at bytes 4 and 5, the raw bit-field bytes 6 and 7, zeros at 8 and 9, then track
        // length, highest track, instrument count and sub-song count at bytes 10 to 13. Each count
        // is cast to one byte, so values above 255 wrap.
        static Image header(int byte6, int byte7, int trackLength, int highestTrack, int instrumentCount,
            int subSongCount, int revision = 0)
        {
            Image image;
            image.bytes = { 'T', 'H', 'X', static_cast<std::uint8_t>(revision), 0, 0,
                static_cast<std::uint8_t>(byte6), static_cast<std::uint8_t>(byte7), 0, 0,
                static_cast<std::uint8_t>(trackLength), static_cast<std::uint8_t>(highestTrack),
                static_cast<std::uint8_t>(instrumentCount), static_cast<std::uint8_t>(subSongCount) };
            return image;
        }
        Image& add(std::initializer_list<int> values)
        {
            for (const int value : values)
                bytes.push_back(static_cast<std::uint8_t>(value));
            return *this;
        }
        Image& addZeros(std::size_t count)
        {
            bytes.resize(bytes.size() + count, 0);
            return *this;
        }
        // Points the title offset at the current end, high byte first, then appends each text with
        // a zero after it. The first text is the title and the rest are instrument names in order,
        // so a bare 14-byte header gives offset bytes 0x00 0x0E.
        Image& finish(const std::vector<std::string>& texts)
        {
            const std::size_t offset = bytes.size();
            bytes[4] = static_cast<std::uint8_t>(offset >> 8);
            bytes[5] = static_cast<std::uint8_t>(offset & 0xFF);
            for (const std::string& text : texts) {
                bytes.insert(bytes.end(), text.begin(), text.end());
                bytes.push_back(0);
            }
            return *this;
        }
    };

    // A 22-byte instrument record of zeros whose last byte, index 21, holds the play-list length;
    // each play-list entry after it takes four bytes.
    Bytes instrumentHeader(int playListLength)
    {
        Bytes header(22, 0);
        header[21] = static_cast<std::uint8_t>(playListLength);
        return header;
    }

    ThxLoadResult load(ThxSong& song, const Bytes& bytes)
    {
        return loadSong(song, bytes);
    }

    // Each case cuts the image short, pads it to the one refused size or changes one header byte,
    // so the expected problem is the only one present. The song is preset with a title to show
    // that a refused load clears it.
    TEST(ThxSongLoader, RefusesBadImagesBeforeReadingAnyRecord)
    {
        const Bytes valid = Image::header(0, 0, 0, 0, 0, 0).finish({ "t" }).bytes;
        struct Case {
            const char* name;
            Bytes bytes;
            ThxLoadProblem problem;
        };
        Bytes wrongFirst = valid, wrongSecond = valid, wrongThird = valid, revisionTwo = valid,
              revisionMax = valid;
        wrongFirst[0] = 'X';
        wrongSecond[1] = 'X';
        wrongThird[2] = 'Y';
        revisionTwo[3] = 2;
        revisionMax[3] = 255;
        // The padding lies after the texts and leaves the image otherwise valid, so only its size
        // can be refused; the next test shows that 65535 and 65537 bytes pass.
        Bytes exactly64k = valid;
        exactly64k.resize(65536, 0);
        const Case cases[] = {
            { "empty", {}, ThxLoadProblem::tooShort },
            { "13 bytes", Bytes(valid.begin(), valid.begin() + 13), ThxLoadProblem::tooShort },
            { "exactly 65536 bytes", exactly64k, ThxLoadProblem::forbiddenSize },
            { "first magic byte", wrongFirst, ThxLoadProblem::badMagic },
            { "second magic byte", wrongSecond, ThxLoadProblem::badMagic },
            { "third magic byte", wrongThird, ThxLoadProblem::badMagic },
            { "revision 2", revisionTwo, ThxLoadProblem::badRevision },
            { "revision 255", revisionMax, ThxLoadProblem::badRevision },
        };
        for (const Case& c : cases) {
            ThxSong song;
            song.songTitle = "left over";
            const ThxLoadResult result = load(song, c.bytes);
            EXPECT_EQ(result.problem, c.problem) << c.name;
            EXPECT_EQ(song, ThxSong {}) << c.name << ": a refused image leaves an empty song";
            EXPECT_FALSE(result.message().empty());
        }
    }

    TEST(ThxSongLoader, SizesNextTo65536PassTheSizeTest)
    {
        for (const std::size_t size : { std::size_t { 65535 }, std::size_t { 65537 } }) {
            // The zero padding lies after the title's terminator, so the title still reads padded
            // at both sizes.
            Bytes bytes = Image::header(0, 0, 0, 0, 0, 0).finish({ "padded" }).bytes;
            bytes.resize(size, 0);
            ThxSong song;
            EXPECT_TRUE(load(song, bytes).ok()) << size;
            EXPECT_EQ(song.songTitle, "padded");
        }
    }

    // Each image stops partway through the named record, and the loader must report the offset
    // where that record starts.
    TEST(ThxSongLoader, RefusesEveryRecordThatRunsPastTheEnd)
    {
        struct Case {
            const char* record;
            Bytes bytes;
            std::size_t offset;
        };
        // One sub-song start takes two bytes, and only one is present at offset 14.
        const Bytes subSong = Image::header(0, 0, 0, 0, 0, 1).add({ 0 }).bytes;
        // Byte 7 of 1 asks for one eight-byte position record, but only seven bytes follow the
        // header.
        const Bytes position = Image::header(0, 1, 0, 0, 0, 0).addZeros(7).bytes;
        // Track length 2 with track 0 stored asks for two three-byte steps; five bytes hold the
        // first, so the second, at 17, runs out.
        const Bytes step = Image::header(0, 0, 2, 0, 0, 0).addZeros(5).bytes;
        const Bytes header = Image::header(0, 0, 0, 0, 1, 0).addZeros(21).bytes;
        // Byte 6 of 0x80 drops track 0, so the instrument record follows the header directly; its
        // play-list of two four-byte entries gets seven bytes, leaving the second entry, at 14 +
        // 22 + 4, one byte short.
        Bytes playList = Image::header(0x80, 0, 0, 0, 1, 0).bytes;
        const Bytes instrument = instrumentHeader(2);
        playList.insert(playList.end(), instrument.begin(), instrument.end());
        playList.insert(playList.end(), { 1, 2, 3, 4, 5, 6, 7 });
        const Case cases[] = {
            { "sub-song start", subSong, 14 },
            { "position", position, 14 },
            { "track step", step, 17 },
            { "instrument header", header, 14 + 3 * 0 },
            { "play-list entry", playList, 14 + 22 + 4 },
        };
        for (const Case& c : cases) {
            ThxSong song;
            const ThxLoadResult result = load(song, c.bytes);
            EXPECT_EQ(result.problem, ThxLoadProblem::truncated) << c.record;
            EXPECT_STREQ(result.record, c.record);
            EXPECT_EQ(result.offset, c.offset) << c.record;
            EXPECT_EQ(song, ThxSong {}) << c.record;
        }
    }

    // Values wider than a byte are read high byte first: the sub-song starts 0x01 0x02 and 0xFF
    // 0xFE become 258 and 65534, and the restart bytes 0x01 0x02 become 258.
    TEST(ThxSongLoader, DecodesHeaderBitFieldsAndPositions)
    {
        // 0xE1 0x02: track 0 empty, speed multiplier 4, 258 positions.
        Image image = Image::header(0xE1, 0x02, 1, 0, 0, 2, 1);
        image.add({ 0x01, 0x02, 0xFF, 0xFE }); // sub-song starts 258 and 65534
        // Each position holds four pairs of track number and transpose; the transpose byte is
        // signed, so 0xFE is -2 and 0x80 is -128, while the track byte 0xFE stays 254.
        image.add({ 0xFE, 0xFE, 3, 0x7F, 4, 0x80, 5, 0 }); // position 0
        // The other 257 positions stay zero, so the image holds all 258 eight-byte records before
        // the title.
        image.addZeros(257 * 8);
        image.bytes[8] = 0x01; // restart position 0x0102
        image.bytes[9] = 0x02;
        ThxSong song;
        ASSERT_TRUE(load(song, image.finish({ "header" }).bytes).ok());
        EXPECT_EQ(song.revision, 1);
        EXPECT_EQ(song.speedMultiplier, 4);
        EXPECT_EQ(song.positionCount, 258);
        EXPECT_EQ(song.restartPosition, 258);
        EXPECT_EQ(song.subSongStarts, (std::vector<int> { 258, 65534 }));
        ASSERT_EQ(song.positions.size(), 258u);
        EXPECT_EQ(song.positions[0].track, (std::array<int, 4> { 254, 3, 4, 5 }));
        EXPECT_EQ(song.positions[0].transpose, (std::array<int, 4> { -2, 127, -128, 0 }));
        // With track 0 empty no step bytes are stored at all, yet the loader still gives track 0
        // one default step.
        ASSERT_EQ(song.tracks.size(), 1u);
        EXPECT_EQ(song.tracks[0], std::vector<ThxStep>(1));
    }

    TEST(ThxSongLoader, TrackZeroEmptyReadsTracksFromOne)
    {
        // Track length 1, highest track 3, track 0 empty: three stored steps.
        Image image = Image::header(0x80, 0, 1, 3, 0, 0);
        // Each step packs three bytes. The top six bits of the first give the note (0xA5 >> 2 =
        // 41). Its low two bits and the top nibble of the second give the instrument (0b01 then
        // 0x3 makes 19). The low nibble of the second is the command, and the third byte is the
        // parameter.
        image.add({ 0xA5, 0x3C, 0x81 }); // track 1: note 41, instrument 19, command 12, parameter 129
        image.add({ 0x04, 0x10, 0x00 }); // track 2: note 1, instrument 1
        image.add({ 0xFF, 0xFF, 0xFF }); // track 3: everything at its maximum
        ThxSong song;
        ASSERT_TRUE(load(song, image.finish({ "tracks" }).bytes).ok());
        ASSERT_EQ(song.tracks.size(), 4u);
        EXPECT_EQ(song.tracks[0][0], ThxStep {});
        EXPECT_EQ(song.tracks[1][0], (ThxStep { 41, 19, 12, 129 }));
        EXPECT_EQ(song.tracks[2][0], (ThxStep { 1, 1, 0, 0 }));
        EXPECT_EQ(song.tracks[3][0], (ThxStep { 63, 63, 15, 255 }));
    }

    // Instrument slot 0 is an empty entry, so the two stored instruments land at indexes 1 and 2
    // and take the names after the title in order.
    TEST(ThxSongLoader, DecodesInstrumentsAndPlayLists)
    {
        Image image = Image::header(0x80, 0, 0, 0, 2, 0);
        Bytes first = instrumentHeader(1);
        // The explicit 22 bytes replace the default header but keep 1 in the last byte, the
        // play-list length; the low three bits of 0xFB give wave length 3.
        first = { 40, 0xFB, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x85, 13, 0xDA, 15, 16, 17, 18, 0xFF, 20, 1 };
        image.bytes.insert(image.bytes.end(), first.begin(), first.end());
        // One play-list entry. From the top, the sixteen bits 0x7BC5 hold command 2 (three bits,
        // 3), command 1 (three bits, 6), the waveform (three bits, 7), the fixed note (one bit, 1)
        // and the note (six bits, 5). The two parameter bytes, 16 and 32, follow.
        image.add({ 0x7B, 0xC5, 0x10, 0x20 });
        const Bytes second = instrumentHeader(0); // empty play-list: nothing follows its header
        image.bytes.insert(image.bytes.end(), second.begin(), second.end());
        ThxSong song;
        ASSERT_TRUE(load(song, image.finish({ "title", "lead", "bass" }).bytes).ok());
        ASSERT_EQ(song.instruments.size(), 3u);
        const ThxInstrument& lead = song.instruments[1];
        EXPECT_EQ(lead.name, "lead");
        EXPECT_EQ(lead.volume, 40);
        EXPECT_EQ(lead.waveLength, 3);
        EXPECT_EQ(lead.filterSpeed, 63);
        EXPECT_EQ(lead.filterLower, 5);
        EXPECT_EQ(lead.filterUpper, 63);
        EXPECT_EQ(lead.attackFrames, 2);
        EXPECT_EQ(lead.releaseVolume, 8);
        EXPECT_EQ(lead.vibratoDelay, 13);
        EXPECT_EQ(lead.hardCutRelease, 1); // 0xDA: 1, 5, 10
        EXPECT_EQ(lead.hardCutFrames, 5);
        EXPECT_EQ(lead.vibratoDepth, 10);
        EXPECT_EQ(lead.vibratoSpeed, 15);
        EXPECT_EQ(lead.squareLower, 16);
        EXPECT_EQ(lead.squareUpper, 17);
        EXPECT_EQ(lead.squareSpeed, 18);
        EXPECT_EQ(lead.playListSpeed, 20);
        ASSERT_EQ(lead.playList.size(), 1u);
        EXPECT_EQ(lead.playList[0], (ThxPlayListEntry { 5, 1, 7, 6, 3, 16, 32 }));
        EXPECT_EQ(song.instruments[2].name, "bass");
        EXPECT_TRUE(song.instruments[2].playList.empty());
    }

    // Texts are read up to their zero or up to the end of the image, whichever comes first, and a
    // title offset past the end yields an empty title.
    TEST(ThxSongLoader, CutsTitleAndNamesAtTheEndOfTheImage)
    {
        struct Case {
            const char* name;
            int titleOffset; // -1: the title follows the header
            std::vector<std::string> texts;
            bool terminated;
            std::string title;
            std::string instrumentName;
        };
        const Case cases[] = {
            { "no instruments", -1, { "only title" }, true, "only title", "" },
            { "title offset beyond the image", 0xFFFF, {}, true, "", "" },
            { "unterminated title", -1, { "cut" }, false, "cut", "" },
        };
        for (const Case& c : cases) {
            Image image = Image::header(0x80, 0, 0, 0, 0, 0);
            image.finish(c.texts);
            if (!c.terminated)
                image.bytes.pop_back();
            if (c.titleOffset >= 0) {
                image.bytes[4] = static_cast<std::uint8_t>(c.titleOffset >> 8);
                image.bytes[5] = static_cast<std::uint8_t>(c.titleOffset & 0xFF);
            }
            ThxSong song;
            ASSERT_TRUE(load(song, image.bytes).ok()) << c.name;
            EXPECT_EQ(song.songTitle, c.title) << c.name;
        }

        // An instrument whose name area has run out gets an empty name.
        Image image = Image::header(0x80, 0, 0, 0, 1, 0);
        const Bytes header = instrumentHeader(0);
        image.bytes.insert(image.bytes.end(), header.begin(), header.end());
        // With no texts, finish points the title offset at the current end, which is where the
        // unterminated ab is appended next.
        image.finish({});
        image.add({ 'a', 'b' }); // title "ab" without its zero, then nothing for the name
        ThxSong song;
        ASSERT_TRUE(load(song, image.bytes).ok());
        EXPECT_EQ(song.songTitle, "ab");
        EXPECT_EQ(song.instruments[1].name, "");
    }

} // namespace
} // namespace thx
