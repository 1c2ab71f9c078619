// Per-frame voice-state traces of small songs, compared line by line against
// reviewed files in traces/. After a deliberate, reviewed change, regenerate
// them with MUSICDISK_UPDATE_TRACES=1 ./thx_tests --gtest_filter='ThxTrace*'.
#include "ThxTrace.h"
#include "support/TestSongs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::plainInstrument;

    // Takes the waveform and the note first, but the entry's fields run note, fixed note,
    // waveform, command 1, command 2, parameter 1, parameter 2, so the arguments are reordered
    // into that layout.
    ThxPlayListEntry entry(int waveform, int note, int command1 = 0, int parameter1 = 0, int command2 = 0,
        int parameter2 = 0, int fixedNote = 0)
    {
        return ThxPlayListEntry { note, fixedNote, waveform, command1, command2, parameter1, parameter2 };
    }

    // Voice 0: an enveloped lead with delayed vibrato, portamento up and down and
    // a tone portamento. Voice 1: a bass with volume slides and volume commands.
    ThxSong envelopeSong()
    {
        ThxSong song = emptySong(8, 3, 2);
        song.positions[0].track = { 1, 2, 0, 0 };
        song.positions[1].track = { 1, 2, 0, 0 };
        // Position 1 replays the same two tracks with transposes of +12 and -12, so the trace
        // shows the period arithmetic shifting.
        song.positions[1].transpose = { 12, -12, 0, 0 };
        song.tracks[1][0] = { 25, 1, 0, 0 };
        song.tracks[1][2] = { 0, 0, 1, 8 };
        song.tracks[1][3] = { 0, 0, 2, 8 };
        song.tracks[1][4] = { 32, 0, 3, 40 };
        song.tracks[1][6] = { 0, 0, 14, 0x47 };
        song.tracks[2][0] = { 13, 2, 10, 0x03 };
        song.tracks[2][2] = { 0, 0, 10, 0x20 };
        song.tracks[2][4] = { 0, 0, 12, 170 };
        song.tracks[2][5] = { 0, 0, 12, 30 };
        song.tracks[2][6] = { 0, 0, 14, 0xA5 };

        // Attack to 64 over 4 frames, decay to 40 over 6, release to 0 over 8, and a vibrato that
        // starts after a delay of 5.
        ThxInstrument lead = plainInstrument(10);
        lead.attackFrames = 4;
        lead.attackVolume = 64;
        lead.decayFrames = 6;
        lead.decayVolume = 40;
        lead.releaseFrames = 8;
        lead.releaseVolume = 0;
        lead.vibratoDelay = 5;
        lead.vibratoDepth = 6;
        lead.vibratoSpeed = 9;
        lead.playList = { entry(1, 1) };
        ThxInstrument bass = plainInstrument(40);
        bass.waveLength = 4;
        bass.volume = 48;
        bass.playList = { entry(2, 1) };
        song.instruments = { ThxInstrument {}, lead, bass };
        return song;
    }

    // Play-lists through every waveform with slides, fixed notes, a filter set,
    // square and filter sweeps, a play-list jump and a speed change.
    ThxSong playListSong()
    {
        ThxSong song = emptySong(16, 2, 1);
        song.positions[0].track = { 1, 1, 1, 1 };
        // All four voices play track 1 under different transposes, and step 8 switches every voice
        // to the noise instrument.
        song.positions[0].transpose = { 0, 5, 12, -7 };
        song.tracks[1][0] = { 25, 1, 0, 0 };
        song.tracks[1][8] = { 30, 2, 0, 0 };

        ThxInstrument sweeper = plainInstrument(60);
        sweeper.waveLength = 5;
        sweeper.squareLower = 8;
        sweeper.squareUpper = 40;
        sweeper.squareSpeed = 2;
        sweeper.filterLower = 20;
        sweeper.filterUpper = 44;
        sweeper.filterSpeed = 4;
        sweeper.playListSpeed = 3;
        // Arguments are waveform, note, command 1, parameter 1, command 2, parameter 2 and fixed
        // note. By the command tests, entry(1, 3, 5, 9) jumps to the last entry, index 9. entry(0,
        // 0, 7, 2, 6, 100) sets play-list speed 2 and, with 100 in the 80 to 144 band, a play-list
        // volume of 20.
        sweeper.playList = {
            entry(1, 1),
            entry(2, 1, 1, 6),
            entry(3, 1, 4, 0x11, 3, 50),
            entry(0, 0, 2, 4),
            entry(0, 13, 0, 50, 0, 0, 1),
            entry(0, 0, 7, 2, 6, 100),
            entry(4, 1, 0, 10),
            entry(1, 3, 5, 9),
            entry(0, 0),
            entry(2, 1, 6, 30),
        };
        ThxInstrument noise = plainInstrument(20);
        noise.waveLength = 1;
        noise.playListSpeed = 1;
        noise.playList = { entry(4, 1), entry(0, 0, 4, 0xF0), entry(3, 5, 3, 64) };
        song.instruments = { ThxInstrument {}, sweeper, noise };
        return song;
    }

    // Hard cuts with and without release, a note cut, a note delay, speed
    // changes, a step jump, a position jump and the restart after the last position.
    ThxSong cutSong()
    {
        // Restart position 1 makes playback return to position 1 rather than 0 after the last
        // position, 2.
        ThxSong song = emptySong(6, 5, 3);
        song.restartPosition = 1;
        song.positions[0].track = { 1, 2, 0, 0 };
        song.positions[1].track = { 2, 1, 4, 0 };
        song.positions[2].track = { 3, 3, 1, 0 };
        song.tracks[1][0] = { 25, 1, 15, 4 };
        song.tracks[1][1] = { 27, 1, 0, 0 };
        // 0xC2 is the note cut that the note-cut test shows silencing the voice on frame 2 of its
        // step.
        song.tracks[1][2] = { 29, 2, 14, 0xC2 };
        song.tracks[1][3] = { 30, 2, 14, 0xD2 };
        song.tracks[1][4] = { 0, 0, 13, 0x02 };
        song.tracks[2][0] = { 37, 2, 0, 0 };
        song.tracks[2][1] = { 0, 1, 0, 0 };
        song.tracks[2][3] = { 13, 1, 0, 0 };
        song.tracks[3][0] = { 20, 1, 15, 3 };
        song.tracks[3][2] = { 22, 2, 14, 0xD1 };
        song.tracks[4][2] = { 32, 2, 0, 0 };
        song.tracks[4][3] = { 0, 0, 11, 0x02 };

        // Instrument 1 has a two-frame hard cut with release towards volume 8; instrument 2 has a
        // one-frame hard cut without release.
        ThxInstrument cut = plainInstrument(30);
        cut.hardCutFrames = 2;
        cut.hardCutRelease = 1;
        cut.releaseVolume = 8;
        cut.playList = { entry(2, 1) };
        ThxInstrument hard = plainInstrument(30);
        hard.hardCutFrames = 1;
        hard.hardCutRelease = 0;
        hard.playList = { entry(3, 1, 3, 60) };
        song.instruments = { ThxInstrument {}, cut, hard };
        return song;
    }

    // The song is built by a function, so each run builds a fresh song.
    struct TraceCase {
        const char* name;
        std::function<ThxSong()> song;
        int frames;
    };

    // A missing or unreadable file yields no lines, which the caller reports as missing.
    std::vector<std::string> readLines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TEST(ThxTrace, SongsMatchTheirReviewedTraces)
    {
        const TraceCase cases[] = {
            { "envelope_vibrato_portamento", envelopeSong, 110 },
            { "playlist_sweeps", playListSong, 120 },
            { "cuts_delays_jumps", cutSong, 110 },
        };
        // Any value of the variable, even an empty one, switches to rewriting; the cases then pass
        // without comparing anything.
        const bool update = std::getenv("MUSICDISK_UPDATE_TRACES") != nullptr;
        for (const TraceCase& c : cases) {
            // The traces live in the source tree under MUSICDISK_SOURCE_DIR, so rewritten files
            // can be reviewed and kept.
            const std::string path
                = std::string(MUSICDISK_SOURCE_DIR) + "/tests/thx/traces/" + c.name + ".trace";
            const std::vector<std::string> actual = testing::traceSong(c.song(), c.frames);
            if (update) {
                std::ofstream out(path);
                for (const std::string& line : actual)
                    out << line << '\n';
                std::printf("rewrote %s\n", path.c_str());
                continue;
            }
            const std::vector<std::string> expected = readLines(path);
            ASSERT_FALSE(expected.empty()) << "missing " << path;
            // Running to the longer of the two lengths and substituting <end> makes a trace that
            // is too short or too long fail at its first missing or extra line. The assertion
            // stops at the first difference and prints the header line to name the columns.
            for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
                const std::string want = i < expected.size() ? expected[i] : "<end>";
                const std::string got = i < actual.size() ? actual[i] : "<end>";
                ASSERT_EQ(got, want) << c.name << " line " << i + 1 << "\n  header: " << expected.front();
            }
        }
    }

} // namespace
} // namespace thx
