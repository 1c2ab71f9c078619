// The song writer: round trips through the loader and refusals of values
// that do not fit the image.
#include "support/TestSongs.h"
#include "thx/ThxSongLoader.h"

#include <gtest/gtest.h>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::plainInstrument;

    // A song using every field with values away from zero.
    ThxSong richSong()
    {
        ThxSong song = emptySong(3, 3, 2);
        song.songTitle = "rich";
        song.revision = 1;
        song.speedMultiplier = 3;
        song.restartPosition = 1;
        song.subSongStarts = { 1, 0 };
        // Transposes reach both ends of the signed byte, -128 and 127, and track 0 appears in the
        // positions although none of its steps is set.
        song.positions[0] = { { 1, 2, 0, 2 }, { -12, 5, 0, 127 } };
        song.positions[1] = { { 2, 1, 1, 0 }, { -128, 0, 3, 0 } };
        song.tracks[1][0] = { 25, 1, 12, 64 };
        song.tracks[1][2] = { 63, 2, 15, 255 };
        song.tracks[2][1] = { 1, 63, 14, 0xD3 };
        ThxInstrument lead = plainInstrument();
        lead.name = "lead";
        lead.waveLength = 7;
        lead.filterSpeed = 45;
        lead.filterLower = 127;
        lead.filterUpper = 33;
        lead.hardCutRelease = 1;
        lead.hardCutFrames = 7;
        lead.vibratoDepth = 15;
        // Entries list note, fixed note, waveform, command 1, command 2 and the two parameters,
        // with the second entry near the top of several fields.
        lead.playList = { { 12, 1, 3, 4, 6, 0x1F, 200 }, { 63, 0, 7, 7, 5, 255, 1 } };
        lead.playListLength = 2;
        ThxInstrument bass = plainInstrument();
        bass.name = "bass";
        // Slot 0 stays a default instrument, matching the loader, which fills instruments from
        // index 1.
        song.instruments = { ThxInstrument {}, lead, bass };
        return song;
    }

    // The loaded song mirrors the arrays' sizes in its count fields.
    ThxSong withCounts(ThxSong song)
    {
        song.positionCount = static_cast<int>(song.positions.size());
        song.trackLength = static_cast<int>(song.tracks.front().size());
        song.highestTrack = static_cast<int>(song.tracks.size()) - 1;
        song.instrumentCount = static_cast<int>(song.instruments.size()) - 1;
        song.subSongCount = static_cast<int>(song.subSongStarts.size());
        return song;
    }

    // Both storage modes must load back the same song. Bit 0x80 of byte 6 is set only when track 0
    // may be omitted, and richSong never writes to track 0.
    TEST(ThxSongWriter, RoundTripsThroughTheLoader)
    {
        for (const TrackZeroStorage storage :
            { TrackZeroStorage::omitWhenEmpty, TrackZeroStorage::alwaysStore }) {
            const ThxSong song = richSong();
            const ThxWriteResult written = writeSong(song, storage);
            ASSERT_TRUE(written.ok()) << written.error;
            EXPECT_EQ((written.image[6] & 0x80) != 0, storage == TrackZeroStorage::omitWhenEmpty);
            ThxSong loaded;
            ASSERT_TRUE(loadSong(loaded, written.image).ok());
            EXPECT_EQ(loaded, withCounts(song));
        }
    }

    // With no storage argument, a track 0 that holds a note is stored, and the omit bit stays
    // clear.
    TEST(ThxSongWriter, StoresANonEmptyTrackZero)
    {
        ThxSong song = emptySong(2, 1);
        song.tracks[0][1] = { 5, 0, 0, 0 };
        const ThxWriteResult written = writeSong(song);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(written.image[6] & 0x80, 0);
        ThxSong loaded;
        ASSERT_TRUE(loadSong(loaded, written.image).ok());
        EXPECT_EQ(loaded.tracks[0][1].note, 5);
    }

    // Each case pushes one field just past what its place in the image can hold, such as a note of
    // 64 in six bits or a play-list command of 8 in three bits, and the error must name that
    // field.
    TEST(ThxSongWriter, RefusesValuesThatDoNotFit)
    {
        struct Case {
            const char* name;
            void (*spoil)(ThxSong&);
            const char* mentions;
        };
        const Case cases[] = {
            { "note 64", [](ThxSong& s) { s.tracks[1][0].note = 64; }, "note" },
            { "instrument 64", [](ThxSong& s) { s.tracks[1][0].instrument = 64; }, "instrument" },
            { "command 16", [](ThxSong& s) { s.tracks[1][0].command = 16; }, "command" },
            { "parameter 256", [](ThxSong& s) { s.tracks[1][0].parameter = 256; }, "parameter" },
            { "transpose 128", [](ThxSong& s) { s.positions[0].transpose[3] = 128; }, "transpose" },
            { "revision 2", [](ThxSong& s) { s.revision = 2; }, "revision" },
            { "speed multiplier 5", [](ThxSong& s) { s.speedMultiplier = 5; }, "speed multiplier" },
            { "ragged tracks", [](ThxSong& s) { s.tracks[2].pop_back(); }, "length" },
            { "no tracks", [](ThxSong& s) { s.tracks.clear(); }, "track count" },
            { "filter upper 64", [](ThxSong& s) { s.instruments[1].filterUpper = 64; }, "filter upper" },
            { "play-list command 8", [](ThxSong& s) { s.instruments[1].playList[0].command1 = 8; },
                "command 1" },
            { "4096 positions", [](ThxSong& s) { s.positions.resize(4096); }, "position count" },
        };
        for (const Case& c : cases) {
            ThxSong song = richSong();
            c.spoil(song);
            const ThxWriteResult written = writeSong(song);
            EXPECT_FALSE(written.ok()) << c.name;
            // A refused song yields no partial image.
            EXPECT_TRUE(written.image.empty()) << c.name;
            EXPECT_NE(written.error.find(c.mentions), std::string::npos) << c.name << ": " << written.error;
        }
    }

} // namespace
} // namespace thx
