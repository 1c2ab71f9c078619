// The module engine's render path, driven directly (no sink, no thread).
#include "music/LevelHistory.h"
#include "music/ModuleEngine.h"
#include "music/SoundLibrary.h"
#include "support/TestModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace music {
namespace {
    using modwriter::ModuleFormat;
    using Frames = std::vector<std::int16_t>;

    using musictest::sampleRate;
    // Looping keeps the test modules sounding through renders of several seconds; the test of a
    // module ending drops BASS_MUSIC_LOOP on purpose.
    constexpr std::uint32_t loopFlags = BASS_MUSIC_RAMPS | BASS_MUSIC_LOOP;

    // Renders interleaved stereo, two samples a frame, in pieces of at most blockFrames; the last
    // piece is shorter when `frames` is not a multiple of it.
    Frames renderFrames(ModuleEngine& engine, std::size_t frames)
    {
        Frames out(frames * 2);
        for (std::size_t first = 0; first < frames; first += ModuleEngine::blockFrames) {
            const std::size_t count = std::min(ModuleEngine::blockFrames, frames - first);
            engine.render(std::span(out).subspan(first * 2, count * 2));
        }
        return out;
    }

    bool hasSound(const Frames& frames)
    {
        return std::any_of(frames.begin(), frames.end(), [](std::int16_t sample) { return sample != 0; });
    }

    // Compares left and right of each frame; stopping at index + 1 < size skips an odd trailing
    // sample.
    bool channelsIdentical(const Frames& frames)
    {
        for (std::size_t index = 0; index + 1 < frames.size(); index += 2)
            if (frames[index] != frames[index + 1])
                return false;
        return true;
    }

    // Loads a test module of `format` and plays it from the start with the output on.
    std::uint32_t startPlaying(
        ModuleEngine& engine, ModuleFormat format, std::uint32_t flags = loopFlags, std::uint32_t pan = 50)
    {
        // The order is load, start the output, set the pan, then play with reset, so each test
        // begins at the module's first row.
        const auto handle = engine.load(musictest::makeTestModule(format), flags);
        engine.start();
        engine.setPanSeparation(handle, pan);
        engine.play(handle, 0, 0, flags, true);
        return handle;
    }

    const ModuleFormat allFormats[]
        = { ModuleFormat::mod, ModuleFormat::s3m, ModuleFormat::xm, ModuleFormat::it };

    // Starting the output alone gives silence for a tenth of a second; only play makes sound.
    TEST(EngineRender, PlaysEachOfTheFourFormats)
    {
        for (const ModuleFormat format : allFormats) {
            SCOPED_TRACE(static_cast<int>(format));
            ModuleEngine engine(sampleRate);
            const auto handle = engine.load(musictest::makeTestModule(format), loopFlags);
            ASSERT_NE(handle, 0u);
            engine.start();
            EXPECT_FALSE(hasSound(renderFrames(engine, sampleRate / 10))) << "silent before play";
            ASSERT_TRUE(engine.play(handle, 0, 0, loopFlags, true));
            EXPECT_TRUE(hasSound(renderFrames(engine, sampleRate)));
        }
    }

    // load returns handle 0 for each of these: empty input, three bytes, text, a TGA header, an XM
    // cut to 40 bytes and an IT whose first byte is changed.
    TEST(EngineRender, RefusesWhatIsNotAModule)
    {
        auto truncatedXm = musictest::makeTestModule(ModuleFormat::xm);
        truncatedXm.resize(40);
        auto brokenIt = musictest::makeTestModule(ModuleFormat::it);
        brokenIt[0] = 'X';
        const std::string text = "farlo / dwo dances in tanga at nights!\nnot a module at all";
        const std::vector<std::vector<std::uint8_t>> inputs = {
            {},
            { 0x00, 0x01, 0x02 },
            std::vector<std::uint8_t>(text.begin(), text.end()),
            { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 8 }, // a TGA header
            truncatedXm,
            brokenIt,
        };
        ModuleEngine engine(sampleRate);
        for (std::size_t index = 0; index < inputs.size(); ++index)
            EXPECT_EQ(engine.load(inputs[index], loopFlags), 0u) << "input " << index;
    }

    // Pan separation 50 or 35 makes the sides differ, 0 makes them equal, and the mono flag makes
    // them equal at any pan.
    TEST(EngineRender, MonoFlagAndPanSeparation)
    {
        struct Case {
            std::uint32_t flags;
            std::uint32_t pan;
            bool identical;
        };
        const Case cases[] = {
            { loopFlags, 50, false },
            { loopFlags, 35, false },
            { loopFlags | BASS_MUSIC_MONO, 35, true },
            { loopFlags | BASS_MUSIC_MONO, 100, true },
            { loopFlags, 0, true },
        };
        for (const ModuleFormat format : allFormats) {
            for (const Case& test : cases) {
                SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << " flags "
                                                << test.flags << " pan " << test.pan);
                ModuleEngine engine(sampleRate);
                startPlaying(engine, format, test.flags, test.pan);
                const Frames frames = renderFrames(engine, sampleRate);
                ASSERT_TRUE(hasSound(frames));
                EXPECT_EQ(channelsIdentical(frames), test.identical);
            }
        }
    }

    // The reference is rendered in blockFrames pieces; each engine below renders the same three
    // seconds in other pieces.
    TEST(EngineRender, TheSoundDoesNotDependOnTheBlockSize)
    {
        // The render thread's block size is a matter of wake-ups only: any
        // cut of the same stretch gives the same samples.
        const std::size_t frames = sampleRate * 3;
        for (const ModuleFormat format : allFormats) {
            SCOPED_TRACE(static_cast<int>(format));
            ModuleEngine reference(sampleRate);
            startPlaying(reference, format, loopFlags, 35);
            const Frames expected = renderFrames(reference, frames);
            ASSERT_TRUE(hasSound(expected));
            // The last size renders the whole stretch in one call.
            const std::size_t blocks[] = { 441, 1764, 4000, frames };
            for (const std::size_t block : blocks) {
                ModuleEngine engine(sampleRate);
                startPlaying(engine, format, loopFlags, 35);
                Frames out(frames * 2);
                for (std::size_t first = 0; first < frames; first += block)
                    engine.render(std::span(out).subspan(first * 2, std::min(block, frames - first) * 2));
                EXPECT_EQ(out, expected) << "blocks of " << block << " frames";
            }
        }
    }

    // After stop, a tenth of a second of fade, and start, the output stays silent until a play
    // with reset, which must then give the first second again sample for sample.
    TEST(EngineRender, PlayWithResetStartsAgainFromTheBeginning)
    {
        ModuleEngine engine(sampleRate);
        const auto handle = startPlaying(engine, ModuleFormat::xm, loopFlags, 35);
        const Frames first = renderFrames(engine, sampleRate);
        renderFrames(engine, sampleRate / 3);
        engine.stop();
        renderFrames(engine, sampleRate / 10);
        engine.start();
        EXPECT_FALSE(hasSound(renderFrames(engine, sampleRate / 10)))
            << "starting the output does not resume the module";
        engine.play(handle, 0, 0, loopFlags, true);
        EXPECT_EQ(renderFrames(engine, sampleRate), first);
    }

    // Whatever was done to the module before, a play with reset must give exactly the reference's
    // first second.
    TEST(EngineRender, PlayWithResetStartsFromTheBeginningWhateverCameBefore)
    {
        ModuleEngine reference(sampleRate);
        startPlaying(reference, ModuleFormat::it, loopFlags, 35);
        const Frames first = renderFrames(reference, sampleRate);

        struct Case {
            const char* what;
            void (*before)(ModuleEngine& engine, std::uint32_t handle);
        };
        const Case cases[] = {
            { "nothing", [](ModuleEngine&, std::uint32_t) {} },
            { "a restart", [](ModuleEngine& e, std::uint32_t h) { e.play(h, 0, 0, loopFlags, true); } },
            { "a seek", [](ModuleEngine& e, std::uint32_t h) { e.play(h, 1, 2, loopFlags, false); } },
            { "a mono restart",
                [](ModuleEngine& e, std::uint32_t h) {
                    e.play(h, 0, 0, loopFlags | BASS_MUSIC_MONO, true);
                } },
            { "a restart and a frame",
                [](ModuleEngine& e, std::uint32_t h) {
                    e.play(h, 0, 0, loopFlags, true);
                    renderFrames(e, 1);
                } },
        };
        for (const Case& c : cases) {
            ModuleEngine engine(sampleRate);
            const auto handle = engine.load(musictest::makeTestModule(ModuleFormat::it), loopFlags);
            engine.start();
            // The pan is set before the case's action, as startPlaying does, so only the action
            // differs from the reference.
            engine.setPanSeparation(handle, 35);
            c.before(engine, handle);
            ASSERT_TRUE(engine.play(handle, 0, 0, loopFlags, true)) << c.what;
            EXPECT_EQ(renderFrames(engine, sampleRate), first) << c.what;
        }
    }

    TEST(EngineRender, StoppingFadesToSilenceWithoutAJump)
    {
        ModuleEngine engine(sampleRate);
        const auto handle = startPlaying(engine, ModuleFormat::mod, loopFlags);
        // Stop at a moment when the output is far from zero.
        Frames before;
        // Renders one frame at a time until the left sample's magnitude is at least 2000, so the
        // fade has a clear level to start from.
        do
            before = renderFrames(engine, 1);
        while (std::abs(before[0]) < 2000);
        engine.stop();
        // For example, at 44100 frames a second and a 10 ms fade this is 441 frames.
        const std::size_t fadeFrames = sampleRate * ModuleEngine::fadeMilliseconds / 1000;
        const Frames after = renderFrames(engine, fadeFrames * 3);
        EXPECT_LE(std::abs(after[0]), std::abs(before[0]));
        EXPECT_NE(after[0], 0) << "the fade begins where the sound was";
        // Only the left samples (even indexes) are checked: each may be no louder than the one
        // before it.
        for (std::size_t frame = 1; frame < fadeFrames * 3; ++frame)
            ASSERT_LE(std::abs(after[frame * 2]), std::abs(after[frame * 2 - 2])) << "frame " << frame;
        EXPECT_FALSE(
            hasSound(Frames(after.begin() + static_cast<std::ptrdiff_t>(fadeFrames * 2), after.end())));
        EXPECT_EQ(engine.level(handle), 0u);
    }

    TEST(EngineRender, AModuleWithoutLoopEndsAndFallsSilent)
    {
        ModuleEngine engine(sampleRate);
        // The pattern lasts about four seconds.
        const auto handle = startPlaying(engine, ModuleFormat::s3m, BASS_MUSIC_RAMPS);
        EXPECT_TRUE(hasSound(renderFrames(engine, sampleRate)));
        renderFrames(engine, sampleRate * 8);
        EXPECT_FALSE(hasSound(renderFrames(engine, sampleRate)));
        EXPECT_EQ(engine.level(handle), 0u);
    }

    TEST(EngineRender, LevelIsThePeakOfTheLastTwentyMilliseconds)
    {
        ModuleEngine engine(sampleRate);
        const auto handle = startPlaying(engine, ModuleFormat::it, loopFlags, 50);
        // Each step renders exactly one level window, so the peak the test computes covers the
        // same frames as the engine's.
        const std::size_t window = sampleRate * ModuleEngine::levelWindowMilliseconds / 1000;
        for (int step = 0; step < 50; ++step) {
            const Frames frames = renderFrames(engine, window);
            std::uint32_t left = 0;
            std::uint32_t right = 0;
            for (std::size_t frame = 0; frame < window; ++frame) {
                left = std::max<std::uint32_t>(left, static_cast<std::uint32_t>(std::abs(frames[frame * 2])));
                right = std::max<std::uint32_t>(
                    right, static_cast<std::uint32_t>(std::abs(frames[frame * 2 + 1])));
            }
            // Without a sink, what is rendered counts as played.
            ASSERT_EQ(engine.level(handle), (left >> 8) | ((right >> 8) << 16)) << "step " << step;
        }
        // Any handle other than the loaded one reads as silent.
        EXPECT_EQ(engine.level(handle + 1), 0u) << "unknown handle";
    }

    // A query repeated with nothing appended gets the same answer; frames
    // appended since, or a gap that starts a new run (everything before it
    // then counts as silence), change the answer to the same query.
    TEST(LevelHistory, ARepeatedQueryFollowsWhatWasAppendedSince)
    {
        auto history = std::make_unique<LevelHistory>();
        // 16384 >> 8 = 64 on each side.
        const Frames loud(200, 16384); // 100 frames, level 64 on both sides
        history->append(0, loud);
        const std::uint32_t both64 = 64u | (64u << 16);
        // Holds frames 0 to 99 only; the query at 150 covers the 50 frames before it, none of them
        // held yet.
        EXPECT_EQ(history->peakLevel(100, 50), both64);
        EXPECT_EQ(history->peakLevel(100, 50), both64);
        EXPECT_EQ(history->peakLevel(150, 50), 0u) << "beyond the frames held";

        Frames louder(40, 0);
        for (std::size_t frame = 0; frame < 20; ++frame)
            louder[frame * 2 + 1] = -32768; // right side only, level 128
        history->append(100, louder);
        // The 50 frames before frame 150 now include the new frames 100 to 119.
        EXPECT_EQ(history->peakLevel(150, 50), 128u << 16) << "the same query after an append";
        // Frames appended after 100 do not change the earlier window.
        EXPECT_EQ(history->peakLevel(100, 50), both64);

        // Held frames end at 120, so an append at 300 leaves a gap: the query at 100 then reads as
        // silence, and the one at 310 sees only the zero frames from 300.
        history->append(300, Frames(20, 0)); // a gap: a new run from frame 300
        EXPECT_EQ(history->peakLevel(100, 50), 0u) << "before the new run";
        EXPECT_EQ(history->peakLevel(310, 50), 0u);
    }

} // namespace
} // namespace music
