// The disk's chip tune: it loads, plays over a minute before it restarts,
// sounds for its whole length, uses the synthesiser's features, and the
// score reader refuses bad tokens.
#include "SpringSong.h"
#include "TrackText.h"

#include "thx/OfflineOutput.h"
#include "thx/ThxReplayer.h"
#include "thx/ThxSongWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace thxcompose {
namespace {

    using namespace thx;

    // Composes the song, writes its image and loads it into a fresh replayer started on subsong 0;
    // each step is only an expectation, so a replayer is returned even when one fails.
    std::unique_ptr<ThxReplayer> startSpring()
    {
        const ThxWriteResult written = writeSong(springSong());
        EXPECT_TRUE(written.ok()) << written.error;
        auto replayer = std::make_unique<ThxReplayer>();
        replayer->initReplayer();
        EXPECT_TRUE(replayer->loadSong(written.image).ok());
        EXPECT_TRUE(replayer->startSubSong(0));
        return replayer;
    }

    // Frames played from the start until the song first comes back to its restart position.
    int framesBeforeRestart(ThxReplayer& replayer)
    {
        // The last bar must be reached first, so a start that is already on the restart bar is not
        // taken for the restart.
        bool reachedEnd = false;
        // 50 * 600 frames bound the search, ten minutes at the 50 frames a second the tests below
        // count with; -1 means the song never came back.
        for (int frame = 1; frame < 50 * 600; ++frame) {
            replayer.playFrame();
            if (replayer.position == springBars - 1)
                reachedEnd = true;
            if (reachedEnd && replayer.position == springRestartBar)
                return frame;
        }
        return -1;
    }

    TEST(SpringSong, LoadsAndPlaysOverAMinuteBeforeItRestarts)
    {
        auto replayer = startSpring();
        EXPECT_EQ(replayer->song.revision, 1);
        EXPECT_EQ(replayer->song.positionCount, springBars);
        EXPECT_EQ(replayer->song.restartPosition, springRestartBar);
        const int frames = framesBeforeRestart(*replayer);
        // Integer division gives whole seconds: 3049 frames counts as 60, 2999 as 59.
        EXPECT_GE(frames / 50, 60) << frames << " frames";
        // Two separate compositions must give identical images.
        EXPECT_EQ(writeSong(springSong()).image, writeSong(springSong()).image)
            << "composing is deterministic";
    }

    TEST(SpringSong, SoundsForItsWholeLengthWithoutClipping)
    {
        auto counter = startSpring();
        // A replayer of its own is used for counting, because counting plays it forward; the one
        // that renders starts fresh below.
        const int blocks = framesBeforeRestart(*counter) / 2 + 25; // half a second past the restart
        auto replayer = startSpring();
        OfflineOutput output;
        ASSERT_TRUE(output.configure(44100, 16, 2, 1.0f));
        output.attach(replayer.get());
        double power = 0;
        int peak = 0;
        int quietSeconds = 0;
        for (int block = 1; block <= blocks; ++block) {
            output.renderBlock();
            for (const std::int32_t sample : output.mixBuffer) {
                // Each mix sample is scaled by 64 both for the power and the peak, and the peak
                // must stay below 32768, the limit of a signed 16-bit sample.
                power += static_cast<double>(sample) * sample * 64 * 64;
                peak = std::max(peak, std::abs(sample * 64));
            }
            if (block % 25 == 0) { // one second
                // The RMS of the last 25 blocks; a second under 1000 counts as quiet. Blocks after
                // the last multiple of 25 are never judged.
                const double rms = std::sqrt(power / (25.0 * output.mixBuffer.size()));
                if (rms < 1000)
                    ++quietSeconds;
                power = 0;
            }
        }
        EXPECT_EQ(quietSeconds, 0);
        EXPECT_LT(peak, 32768);
    }

    TEST(SpringSong, UsesTheSynthesisersFeatures)
    {
        const ThxSong song = springSong();
        // True as soon as one step of any track matches.
        const auto anyStep = [&](const std::function<bool(const ThxStep&)>& matches) {
            for (const auto& track : song.tracks)
                for (const ThxStep& step : track)
                    if (matches(step))
                        return true;
            return false;
        };
        const auto anyInstrument = [&](const std::function<bool(const ThxInstrument&)>& matches) {
            // The search starts at begin() + 1, so instrument 0 is never examined.
            return std::any_of(song.instruments.begin() + 1, song.instruments.end(), matches);
        };
        const auto anyEntry = [&](const std::function<bool(const ThxPlayListEntry&)>& matches) {
            return anyInstrument([&](const ThxInstrument& instrument) {
                return std::any_of(instrument.playList.begin(), instrument.playList.end(), matches);
            });
        };
        const auto extended = [](int high) {
            // Command 14 with the given high nibble of the parameter; 4, 12 and 13 stand for
            // vibrato, note cut and note delay in the table below.
            return [high](const ThxStep& step) { return step.command == 14 && step.parameter >> 4 == high; };
        };
        const auto sweepCommand = [](int nibbleShift) {
            return [nibbleShift](const ThxPlayListEntry& entry) {
                // A play-list entry counts when either of its two command slots holds command 4
                // with a nonzero nibble at the shift: 4 for the high nibble (filter sweep), 0 for
                // the low one (square sweep).
                return (entry.command1 == 4 && ((entry.parameter1 >> nibbleShift) & 15) != 0)
                    || (entry.command2 == 4 && ((entry.parameter2 >> nibbleShift) & 15) != 0);
            };
        };
        struct Feature {
            const char* name;
            bool used;
        };
        // Each feature is evaluated once while the table is built; the loop then reports any
        // unused one by name.
        const Feature features[] = {
            { "play-lists", anyInstrument([](const ThxInstrument& i) { return i.playList.size() > 1; }) },
            { "filter sweep", anyEntry(sweepCommand(4)) },
            { "square sweep", anyEntry(sweepCommand(0)) },
            { "vibrato", anyInstrument([](const ThxInstrument& i) { return i.vibratoDepth > 0; }) },
            { "vibrato command", anyStep(extended(4)) },
            { "portamento", anyStep([](const ThxStep& s) { return s.command == 1 || s.command == 2; }) },
            { "tone portamento", anyStep([](const ThxStep& s) { return s.command == 3; }) },
            { "volume command", anyStep([](const ThxStep& s) { return s.command == 12; }) },
            { "volume slide", anyStep([](const ThxStep& s) { return s.command == 10; }) },
            { "hard cut", anyInstrument([](const ThxInstrument& i) { return i.hardCutFrames > 0; }) },
            { "note cut", anyStep(extended(12)) },
            { "note delay", anyStep(extended(13)) },
        };
        for (const Feature& feature : features)
            EXPECT_TRUE(feature.used) << feature.name;
    }

    TEST(TrackText, ReadsTokensAndRefusesBadOnes)
    {
        // Notes count semitones from C1 = 1: C4 = 37, A4 = 37 + 9 = 46, C#5 = 50, E5 = 53, C3 =
        // 25. "!310" gives command 3 with 0x10, "!EC2" command 14 (hex E) with 0xC2, "!A02" on a
        // rest command 10 with 0x02, and "/7" sets the second field to 7.
        const std::vector<ThxStep> steps = readTrack(". A4 C#5~ E5!310 C3/7!EC2 .!A02", 2, 6);
        EXPECT_EQ(steps[0], ThxStep {});
        EXPECT_EQ(steps[1], (ThxStep { 46, 2, 0, 0 }));
        EXPECT_EQ(steps[2], (ThxStep { 50, 0, 0, 0 }));
        EXPECT_EQ(steps[3], (ThxStep { 53, 0, 3, 0x10 }));
        EXPECT_EQ(steps[4], (ThxStep { 25, 7, 14, 0xC2 }));
        EXPECT_EQ(steps[5], (ThxStep { 0, 0, 10, 0x02 }));
        // B5 = 60 is the top of the five octaves, so C6 is refused below.
        EXPECT_EQ(noteNumber("C1"), 1);
        EXPECT_EQ(noteNumber("C4"), 37);
        EXPECT_EQ(noteNumber("B5"), 60);

        // Each token breaks one rule the good line keeps: a letter past G, a note above B5, a
        // flat, a missing octave, a command of too few or non-hex digits, a non-number after the
        // slash, and two tokens where one step is asked for.
        for (const char* bad : { "H4", "C6", "Cb1", "A", "A4!3", "A4!3G0", "A4/x", "C#", ". ." }) {
            EXPECT_THROW(readTrack(bad, 1, 1), TrackTextError) << bad;
        }
    }

} // namespace
} // namespace thxcompose
