// Playback control on the real library, heard through the WAV sink.
#include "PlaybackFixture.h"
#include "music/SoundLibraryOpenMpt.h"
#include "support/TestModules.h"
#include "support/WavReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace music {
namespace {
    using musictest::sampleRate;

    // Drives Playback against the real library with a real PlaybackHost, while the output is
    // captured to a WAV file under a scratch directory.
    class PlaybackLive : public musictest::PlaybackFixture {
    protected:
        void SetUp() override
        {
            PlaybackFixture::SetUp();
            // The directory is named after the current test, so each test's capture file is
            // separate.
            prefix_ = musictest::makeScratchDirectory(
                          testing::UnitTest::GetInstance()->current_test_info()->name())
                + "/capture";
            ::setenv("MUSICDISK_AUDIO", ("wav:" + prefix_).c_str(), 1);
        }

        // Whether the held tune is heard (its level rises) within a generous limit.
        bool heard()
        {
            // Polls the level of whatever handle the state holds every 5 ms, for up to 20 seconds.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < giveUp) {
                if (library.BASS_ChannelGetLevel(state.moduleHandle) != 0)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }
        std::size_t capturedFrames() const { return testsupport::wavFramesSoFar(prefix_ + "-music.wav"); }
        // Waits for `frames` more than have been captured so far; it makes no assertion if the
        // limit runs out.
        void waitForMoreCapture(std::size_t frames) const
        {
            const std::size_t target = capturedFrames() + frames;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (capturedFrames() < target && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        // Declared before `playback`, which holds a reference to it, so the library is constructed
        // first and destroyed last.
        SoundLibraryOpenMpt library; // its own, freed (the capture completed) when the test ends
        PlaybackHost host;
        // `state` and `archive` belong to the fixture base, so they already exist when this member
        // is constructed.
        Playback playback { state, archive, host, library };
        std::string prefix_;
    };

    TEST_F(PlaybackLive, StepsStopsAndSurvivesAMissingTune)
    {
        openDisk({ 1 });
        playback.playTune(nullptr);
        EXPECT_TRUE(heard()) << "row 0 starts on the first play";

        playback.nextTune(); // row 1 is missing
        // The index still moves to the missing row, but no handle is held.
        EXPECT_EQ(state.tuneIndex, 1);
        EXPECT_EQ(state.moduleHandle, 0u);
        // The box shows this text, with the missing entry's path as its caption.
        const musictest::MessageBoxes expected = { { "VAFAAN", "tunes/copper_lanes.it" } };
        EXPECT_EQ(boxes, expected);
        EXPECT_EQ(library.BASS_ChannelGetLevel(state.moduleHandle), 0u);

        playback.nextTune();
        EXPECT_EQ(state.tuneIndex, 2);
        EXPECT_TRUE(heard()) << "the row after the missing one plays";

        playback.stopTune();
        EXPECT_EQ(library.BASS_ChannelGetLevel(state.moduleHandle), 0u);
        playback.nextTune();
        EXPECT_EQ(state.tuneIndex, 3);
        EXPECT_TRUE(heard()) << "next while stopped plays";
        playback.previousTune();
        playback.previousTune();
        playback.previousTune();
        // Three steps back from row 3 reach row 0.
        EXPECT_EQ(state.tuneIndex, 0);
        playback.previousTune();
        // One more previous wraps around to the last of the 35 rows.
        EXPECT_EQ(state.tuneIndex, 34);
        EXPECT_TRUE(heard());
        EXPECT_EQ(boxes.size(), 2u) << "row 1 was passed on the way back";
    }

    TEST_F(PlaybackLive, StopThenPlayStartsTheTuneAgainFromItsBeginning)
    {
        openDisk();
        playback.playTune(nullptr);
        ASSERT_TRUE(heard());
        // One second of frames lets the first sound run long enough for the half-second comparison
        // below.
        waitForMoreCapture(sampleRate);
        playback.stopTune();
        // Half a second of frames during the stop leaves room for the quarter-second run of zeros
        // searched for below.
        waitForMoreCapture(sampleRate / 2);
        playback.playTune(nullptr);
        ASSERT_TRUE(heard());
        waitForMoreCapture(sampleRate);
        // Ends the render thread so the capture file is complete before it is read.
        library.BASS_Free();

        const auto capture = testsupport::readWav(prefix_ + "-music.wav");
        ASSERT_TRUE(capture.valid);
        EXPECT_EQ(capture.channels, 2);
        const auto& samples = capture.samples;
        const auto isSound = [](std::int16_t sample) { return sample != 0; };
        // The first sound, the silence of the stop (a quarter second of zeros), the second sound.
        const auto firstStart = std::find_if(samples.begin(), samples.end(), isSound);
        auto silence = firstStart;
        // sampleRate / 2 interleaved samples are a quarter second of stereo frames.
        const std::ptrdiff_t gap = sampleRate / 2;
        // Starting at the first sound, jumps from zero sample to zero sample until a whole gap of
        // zeros is found. The min keeps the range inside the capture.
        while (silence != samples.end()
            && !std::all_of(silence, std::min(silence + gap, samples.end()), [](auto s) { return s == 0; }))
            silence = std::find(silence + 1, samples.end(), std::int16_t { 0 });
        ASSERT_NE(silence, samples.end());
        const auto secondStart = std::find_if(silence, samples.end(), isSound);
        const std::ptrdiff_t compared = sampleRate; // half a second of stereo samples
        ASSERT_GE(samples.end() - secondStart, compared);
        // Matching samples show that the second play restarted the tune from its beginning rather
        // than resuming where it stopped.
        EXPECT_TRUE(std::equal(firstStart, firstStart + compared, secondStart));
    }

} // namespace
} // namespace music
