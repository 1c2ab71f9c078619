// The library on its render thread: levels of what was played, and the whole
// call sequence captured through the WAV sink.
#include "music/ModuleEngine.h"
#include "music/SoundLibrary.h"
#include "music/SoundLibraryOpenMpt.h"
#include "support/FakeSink.h"
#include "support/TestModules.h"
#include "support/WavReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace music {
namespace {
    using modwriter::ModuleFormat;

    using musictest::sampleRate;
    // Both the load and the play in expectLevelOfWhatWasPlayed pass these same flags.
    constexpr std::uint32_t loopFlags = BASS_MUSIC_RAMPS | BASS_MUSIC_LOOP;

    // Scans the `window` frames in [end - window, end) of interleaved stereo samples, with left at
    // even indices and right at odd ones. It keeps each channel's largest absolute value and packs
    // left >> 8 into the low 16 bits and right >> 8 into the high 16. For example, peaks of 12800
    // and 25600 give 50 | (100 << 16). The caller must keep end >= window, or the start wraps
    // around as an unsigned value. `samples` must hold at least end * 2 values.
    std::uint32_t peakOf(const std::vector<std::int16_t>& samples, std::uint64_t end, std::uint64_t window)
    {
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        for (std::uint64_t frame = end - window; frame < end; ++frame) {
            // std::abs works on the promoted int, so -32768 becomes 32768 and shifts down to 128
            // rather than overflowing.
            left = std::max<std::uint32_t>(left, static_cast<std::uint32_t>(std::abs(samples[frame * 2])));
            right = std::max<std::uint32_t>(
                right, static_cast<std::uint32_t>(std::abs(samples[frame * 2 + 1])));
        }
        return (left >> 8) | ((right >> 8) << 16);
    }

    // Plays two seconds at `rate` into a sink with a 100 ms queue, as the real
    // sinks have, and compares the level with the peak of what was played.
    void expectLevelOfWhatWasPlayed(int rate)
    {
        const std::uint64_t frameRate = static_cast<std::uint64_t>(rate);
        // Converts the engine's level window from milliseconds to frames at this rate; at 44100 Hz
        // each 10 ms is 441 frames.
        const std::uint64_t levelWindow = frameRate * ModuleEngine::levelWindowMilliseconds / 1000;
        ModuleEngine engine(rate);
        // frameRate / 10 frames is the 100 ms queue: 4410 frames at 44100 Hz and 19200 at 192000
        // Hz.
        auto ownedSink = std::make_unique<musictest::FakeSink>(frameRate / 10);
        // The reference is taken before ownership moves into the engine, so the test can keep
        // driving the sink through it afterwards.
        musictest::FakeSink& sink = *ownedSink;
        // Lets the render thread out of its wait however the check ends,
        // before the engine is destroyed.
        struct CloseAtEnd {
            musictest::FakeSink& sink;
            ~CloseAtEnd() { sink.close(); }
        } closeAtEnd { sink };
        // The module is loaded before the output thread exists, so the first rendered block
        // already sees it.
        const auto handle = engine.load(musictest::makeTestModule(ModuleFormat::xm), loopFlags);
        // After the move, `ownedSink` is empty and the engine owns the sink; only the `sink`
        // reference is used from here on.
        engine.startOutputThread(std::move(ownedSink));
        engine.start();
        engine.play(handle, 0, 0, loopFlags, true);

        // The render thread runs a full queue ahead, but nothing has been played.
        sink.waitForWritten(sink.queueFrames());
        // The queue has been rendered but playTo has not yet been called, so the level must stay 0
        // even though the rendered samples may be loud.
        EXPECT_EQ(engine.level(handle), 0u);

        bool heardSound = false;
        // Starts at levelWindow so peakOf's window never reaches before frame 0. Steps of
        // frameRate * 1000 / 44100 frames are 1000 at 44100 Hz and 4353 at 192000 Hz, up to just
        // under two seconds.
        for (std::uint64_t played = levelWindow; played < frameRate * 2; played += frameRate * 1000 / 44100) {
            // Rendering must reach `played` before those frames are marked as played; otherwise
            // the sink could be asked to play samples it does not yet hold.
            sink.waitForWritten(played);
            sink.playTo(played);
            const auto expected = peakOf(sink.written(), played, levelWindow);
            // Requires at least one loud window, so a silent render cannot pass just by matching
            // zeros everywhere.
            heardSound = heardSound || expected != 0;
            // ASSERT stops at the first mismatch; CloseAtEnd still releases the render thread
            // before the engine goes.
            ASSERT_EQ(engine.level(handle), expected) << "played " << played;
        }
        EXPECT_TRUE(heardSound);

        engine.stop();
        // The sink still holds played samples at this point, so a 0 here comes from the stop
        // itself, not from silence in the history.
        EXPECT_EQ(engine.level(handle), 0u) << "a stopped channel reads 0 at once";
    }

    TEST(EngineThread, LevelFollowsWhatWasPlayedNotWhatWasRendered)
    {
        // Uses the shared test rate, with a 100 ms queue at that rate.
        expectLevelOfWhatWasPlayed(sampleRate);
    }

    // The library accepts up to 192 kHz: the history must reach back past the
    // queue, a block and the window there too.
    TEST(EngineThread, LevelFollowsWhatWasPlayedAtTheHighestRate)
    {
        // At 192000 Hz the queue alone is 19200 frames, so the level history has to cover far more
        // frames than at the default rate.
        expectLevelOfWhatWasPlayed(192000);
    }

    // Gives each test its own library, a scratch directory named after the test, and a WAV capture
    // under that directory. The member library is constructed before SetUp runs, but
    // MUSICDISK_AUDIO is set before any call the test body makes, BASS_Init included.
    class LibraryCapture : public testing::Test {
    protected:
        void SetUp() override
        {
            directory_ = musictest::makeScratchDirectory(
                testing::UnitTest::GetInstance()->current_test_info()->name());
            prefix_ = directory_ + "/capture";
            ::setenv("MUSICDISK_AUDIO", ("wav:" + prefix_).c_str(), 1);
        }

        // The capture file is the prefix followed by "-music.wav".
        std::string wavPath() const { return prefix_ + "-music.wav"; }
        // Reads the frame count of a capture that may still be being written.
        std::size_t capturedFrames() const { return testsupport::wavFramesSoFar(wavPath()); }
        // Waits (up to a generous limit) until the capture holds `frames` frames.
        void waitForCapture(std::size_t frames) const
        {
            // Polls every 10 ms for up to 20 seconds. A failed ASSERT_GE returns only from this
            // helper, so the calling test goes on with its later checks.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (capturedFrames() < frames && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_GE(capturedFrames(), frames);
        }
        // Waits until the channel's level is non-zero.
        bool waitForLevel(HMUSIC handle)
        {
            // Polls every 5 ms and returns false on timeout, so each caller chooses between EXPECT
            // and ASSERT.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < giveUp) {
                if (library.BASS_ChannelGetLevel(handle) != 0)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }

        std::string directory_;
        std::string prefix_;
        SoundLibraryOpenMpt library; // the test's own, freed when the test ends
    };

    TEST_F(LibraryCapture, SoundAfterPlayAndSilenceAfterStop)
    {
        ASSERT_NE(library.BASS_Init(-1, 44100, 16, 0), 0);
        // A second BASS_Init on an initialised library returns 0.
        EXPECT_EQ(library.BASS_Init(-1, 44100, 16, 0), 0) << "already initialised";
        const auto module = musictest::makeTestModule(ModuleFormat::mod);
        // Mode 1 loads from memory at offset 0 with the given length; mode 0 with a path loads
        // from a file, as LoadChecksItsArguments shows.
        const HMUSIC handle
            = library.BASS_MusicLoad(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), 6);
        ASSERT_NE(handle, 0u);
        // Loading alone does not make the channel report a level.
        EXPECT_EQ(library.BASS_ChannelGetLevel(handle), 0u) << "loaded, not playing";
        library.BASS_Start();
        library.BASS_MusicSetPanSep(handle, 35);
        library.BASS_MusicPlayEx(handle, 0, 6, 1);
        EXPECT_TRUE(waitForLevel(handle)) << "the level rises once the sound is played";
        // Frames captured up to the stop; only the first atStop * 2 samples are checked for sound
        // below.
        const std::size_t atStop = capturedFrames();
        library.BASS_Stop();
        // The level drops to 0 right away, before the render thread has written any silence.
        EXPECT_EQ(library.BASS_ChannelGetLevel(handle), 0u);
        // Waits for half a second of frames after the stop. The check below needs only the last
        // quarter second, sampleRate / 2 stereo samples, to be zero.
        waitForCapture(atStop + sampleRate / 2);
        // handle + 1 was never returned by a load, so it is not a loaded handle.
        EXPECT_EQ(library.BASS_ChannelGetLevel(handle + 1), 0u) << "unknown handle";
        library.BASS_MusicFree(handle);
        EXPECT_EQ(library.BASS_ChannelGetLevel(handle), 0u) << "freed handle";
        library.BASS_Free(); // the capture is complete only once the render thread has ended

        const auto capture = testsupport::readWav(wavPath());
        ASSERT_TRUE(capture.valid);
        EXPECT_EQ(capture.channels, 2);
        EXPECT_EQ(capture.sampleRate, sampleRate);
        const auto& samples = capture.samples;
        // atStop frames are atStop * 2 interleaved samples.
        EXPECT_TRUE(std::any_of(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(atStop * 2),
            [](std::int16_t sample) { return sample != 0; }));
        // After the fade, only silence: the last quarter second is all zeros.
        EXPECT_TRUE(std::all_of(
            samples.end() - sampleRate / 2, samples.end(), [](std::int16_t sample) { return sample == 0; }));
    }

    TEST_F(LibraryCapture, MonoFlagGivesIdenticalChannels)
    {
        ASSERT_NE(library.BASS_Init(-1, 44100, 16, 0), 0);
        const auto module = musictest::makeTestModule(ModuleFormat::xm);
        // Adds the mono flag to the same base flags that SoundAfterPlayAndSilenceAfterStop uses.
        const std::uint32_t flags = 6 | BASS_MUSIC_MONO;
        const HMUSIC handle
            = library.BASS_MusicLoad(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), flags);
        library.BASS_Start();
        library.BASS_MusicSetPanSep(handle, 35);
        library.BASS_MusicPlayEx(handle, 0, flags, 1);
        ASSERT_TRUE(waitForLevel(handle));
        const std::uint32_t level = library.BASS_ChannelGetLevel(handle);
        // Equal low and high halves mean equal left and right levels, going by the packing that
        // peakOf also builds.
        EXPECT_EQ(level & 0xFFFFu, level >> 16);
        // Half a second of frames from the start of the capture, counting any silence before the
        // play.
        waitForCapture(sampleRate / 2);
        const auto samples = testsupport::readWav(wavPath()).samples;
        ASSERT_TRUE(
            std::any_of(samples.begin(), samples.end(), [](std::int16_t sample) { return sample != 0; }));
        // The `index + 1 < size` bound keeps an odd sample count from reading past the end.
        for (std::size_t index = 0; index + 1 < samples.size(); index += 2)
            ASSERT_EQ(samples[index], samples[index + 1]) << "frame " << index / 2;
    }

    TEST_F(LibraryCapture, LoadChecksItsArguments)
    {
        const auto module = musictest::makeTestModule(ModuleFormat::it);
        const auto length = static_cast<std::uint32_t>(module.size());
        // Even valid bytes fail to load before the library is initialised.
        EXPECT_EQ(library.BASS_MusicLoad(1, module.data(), 0, length, 6), 0u) << "before BASS_Init";
        ASSERT_NE(library.BASS_Init(-1, 44100, 16, 0), 0);
        EXPECT_EQ(library.BASS_MusicLoad(1, module.data(), 0, 0, 6), 0u) << "no length";
        EXPECT_EQ(library.BASS_MusicLoad(1, nullptr, 0, length, 6), 0u) << "no data";
        // Offset 1 with length - 1 skips the module's first byte, and the load returns 0.
        EXPECT_EQ(library.BASS_MusicLoad(1, module.data(), 1, length - 1, 6), 0u)
            << "not at the module's start";
        EXPECT_EQ(library.BASS_MusicLoad(0, (directory_ + "/missing.it").c_str(), 0, 0, 6), 0u)
            << "no such file";
        // 12345 was never returned by a load.
        EXPECT_EQ(library.BASS_MusicPlayEx(12345, 0, 6, 1), 0) << "unknown handle";

        const std::string path = directory_ + "/tune.it";
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the load on the next line reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(module.data()), length);
        EXPECT_NE(library.BASS_MusicLoad(0, path.c_str(), 0, 0, 6), 0u) << "from a file";
        EXPECT_NE(library.BASS_MusicLoad(1, module.data(), 0, length, 6), 0u) << "from memory";
    }

    // A load takes the parse that expectMusicLoad started only for the very
    // bytes and flags expected; anything else loads as it would have.
    TEST_F(LibraryCapture, AnExpectedLoadIsTakenOnlyForTheSameBytesAndFlags)
    {
        const auto module = musictest::makeTestModule(ModuleFormat::xm);
        const auto length = static_cast<std::uint32_t>(module.size());
        // The same length as the module, but every byte is 0x5A.
        const std::vector<std::uint8_t> garbage(length, 0x5A);
        library.expectMusicLoad(module, 6);
        // The expectation does not let a load get around the missing BASS_Init.
        EXPECT_EQ(library.BASS_MusicLoad(1, module.data(), 0, length, 6), 0u) << "before BASS_Init";
        ASSERT_NE(library.BASS_Init(-1, 44100, 16, 0), 0);
        EXPECT_NE(library.BASS_MusicLoad(1, module.data(), 0, length, 6), 0u) << "as expected";

        library.expectMusicLoad(module, 6);
        // Loading the garbage must not hand back the parse of the expected module.
        EXPECT_EQ(library.BASS_MusicLoad(1, garbage.data(), 0, length, 6), 0u) << "other bytes";
        library.expectMusicLoad(garbage, 6);
        // An expectation for the garbage bytes leaves the real module loading normally.
        EXPECT_NE(library.BASS_MusicLoad(1, module.data(), 0, length, 6), 0u) << "a module, not the garbage";

        // Other flags than expected: the module plays with the flags it was loaded with.
        library.expectMusicLoad(module, 6);
        const std::uint32_t mono = 6 | BASS_MUSIC_MONO;
        const HMUSIC handle = library.BASS_MusicLoad(1, module.data(), 0, length, mono);
        ASSERT_NE(handle, 0u);
        library.BASS_Start();
        // BASS_MUSIC_KEEPFLAGS plays with the flags from the load, so the mono load decides the
        // channel layout even though stereo was expected.
        library.BASS_MusicPlayEx(handle, 0, BASS_MUSIC_KEEPFLAGS, 1);
        ASSERT_TRUE(waitForLevel(handle));
        const std::uint32_t level = library.BASS_ChannelGetLevel(handle);
        EXPECT_EQ(level & 0xFFFFu, level >> 16) << "mono";
    }

    // The entry points reach the process-wide library: what one call does, the
    // library's own methods see.
    TEST_F(LibraryCapture, EntryPointsForwardToTheProcessWideLibrary)
    {
        SoundLibrary& shared = soundLibrary();
        // soundLibrary() returns the same object every time it is called.
        EXPECT_EQ(&shared, &soundLibrary());
        ASSERT_NE(BASS_Init(-1, 44100, 16, 0), 0);
        // The free BASS_Init has initialised that shared object, so initialising it again through
        // the object fails.
        EXPECT_EQ(shared.BASS_Init(-1, 44100, 16, 0), 0) << "already initialised";
        const auto module = musictest::makeTestModule(ModuleFormat::mod);
        const HMUSIC handle
            = BASS_MusicLoad(1, module.data(), 0, static_cast<std::uint32_t>(module.size()), 6);
        ASSERT_NE(handle, 0u);
        EXPECT_NE(BASS_Start(), 0);
        EXPECT_NE(BASS_MusicSetPanSep(handle, 35), 0);
        EXPECT_NE(BASS_MusicPlayEx(handle, 0, 6, 1), 0);
        // This poll is written out here because waitForLevel asks the fixture's own library, not
        // the process-wide one.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (BASS_ChannelGetLevel(handle) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_NE(shared.BASS_ChannelGetLevel(handle), 0u);
        EXPECT_NE(BASS_Stop(), 0);
        EXPECT_EQ(BASS_ChannelGetLevel(handle), 0u);
        BASS_MusicFree(handle);
        // After the free entry point releases the handle, the shared object refuses to play it.
        EXPECT_EQ(shared.BASS_MusicPlayEx(handle, 0, 6, 1), 0) << "freed";
        BASS_Free();
        // BASS_Free through the entry point uninitialised the shared object, so Start now fails.
        EXPECT_EQ(shared.BASS_Start(), 0) << "no longer initialised";
        // The fixture's library was never initialised, so its BASS_Init succeeds whatever the
        // shared library's state is.
        EXPECT_NE(library.BASS_Init(-1, 44100, 16, 0), 0) << "the test's own library is another";
    }

} // namespace
} // namespace music
