// WaveOutStream: opening the device, the feeder thread's first pass, the
// bytes the device is handed against the offline renderer, volume words,
// starting and stopping the thread, and resets racing the feeder.
#include "StreamFixtures.h"

#include "support/RecordingSink.h"
#include "support/WavReader.h"

#include "thx/WaveOutStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <tuple>

namespace thx {
namespace {

    using testsupport::eventually;
    using testsupport::recordingOpener;
    using testsupport::SinkRecord;

    namespace fs = std::filesystem;

    // 1764 samples × 2 bytes; the mix buffer holds the same 1764 samples.
    constexpr std::uint32_t hiddenBlockBytes = 3528; // 40 ms of 16-bit mono at 44100 Hz

    TEST(WaveOutStream, OpenDeviceRefusesBadBlockCountsAndFrames)
    {
        struct Case {
            int rate, frames, blocks;
        };
        // Block counts of 0 and 33, zero or negative frames and a zero rate are all refused.
        for (const Case bad : { Case { 44100, 2, 0 }, Case { 44100, 2, 33 }, Case { 44100, 0, 16 },
                 Case { 44100, -1, 16 }, Case { 0, 2, 16 } }) {
            int opens = 0;
            // The opener counts calls and returns no sink, so opens staying 0 is what shows the
            // arguments were refused before any open was tried.
            WaveOutStream stream([&opens](const platform::AudioFormat&) {
                ++opens;
                return std::unique_ptr<platform::AudioSink>();
            });
            EXPECT_FALSE(stream.openDevice(bad.rate, 16, bad.frames, bad.blocks, 1.0f))
                << bad.rate << " " << bad.frames << " " << bad.blocks;
            EXPECT_EQ(opens, 0);
            EXPECT_FALSE(stream.device().isOpen());
        }
        // With valid arguments the opener is called but returns null, and openDevice reports that
        // as false.
        WaveOutStream noSink(
            [](const platform::AudioFormat&) { return std::unique_ptr<platform::AudioSink>(); });
        EXPECT_FALSE(noSink.openDevice(44100, 16, 2, 16, 1.0f));
    }

    TEST(WaveOutStream, OpenDeviceSizesTheBlocksAndReopens)
    {
        auto record = std::make_shared<SinkRecord>();
        WaveOutStream stream(recordingOpener(record));
        // The sizes fit frames × rate / 50 samples per block: 2 × 882 = 1764 samples, 3528 bytes
        // at 16 bits; the reopen gives 1 × 441 = 441 bytes at 8 bits.
        ASSERT_TRUE(stream.openDevice(44100, 16, 2, 16, 1.0f));
        EXPECT_EQ(stream.bytesPerBlock(), hiddenBlockBytes);
        EXPECT_EQ(stream.blockCount(), 16);
        EXPECT_EQ(stream.mixBuffer.size(), 1764u);
        EXPECT_EQ(record->format.channels, 1);
        EXPECT_EQ(record->format.bitsPerSample, 16);
        // An open device is closed before it opens again, here for 8 bits.
        ASSERT_TRUE(stream.openDevice(22050, 8, 1, 32, 1.0f));
        EXPECT_EQ(stream.bytesPerBlock(), 441u);
        EXPECT_EQ(record->opens, 2);
        EXPECT_TRUE(stream.closeDevice());
        EXPECT_FALSE(stream.device().isOpen());
        EXPECT_TRUE(stream.closeDevice()); // closing twice is harmless
    }

    TEST(WaveOutStream, VolumeWordsAndTheDeviceResults)
    {
        struct Case {
            int volume;
            std::uint32_t word;
        };
        // Volumes above 64 give the same word as 64, while 1, 0 and negatives all give 0.
        for (const Case c : { Case { 64, 0xFC00FC00 }, Case { 1, 0 }, Case { 0, 0 }, Case { 32, 0x7C007C00 },
                 Case { 100, 0xFC00FC00 }, Case { -5, 0 } })
            EXPECT_EQ(WaveOutStream::deviceVolume(c.volume), c.word) << c.volume;

        WaveOutStream stream(recordingOpener(std::make_shared<SinkRecord>()));
        // Before openDevice every device call fails: setVolume, restart and reset return false and
        // pause returns nonzero; unsupported returns 0 either way.
        EXPECT_FALSE(stream.setVolume(64)); // no device yet
        EXPECT_NE(stream.pause(), 0);
        EXPECT_FALSE(stream.restart());
        EXPECT_FALSE(stream.reset());
        EXPECT_EQ(stream.unsupported(1, 2), 0);

        ASSERT_TRUE(stream.openDevice(44100, 16, 2, 4, 1.0f));
        EXPECT_TRUE(stream.setVolume(64));
        std::uint32_t word = 0;
        // The device stores the word deviceVolume(64) computes.
        ASSERT_EQ(stream.device().getVolume(word), thx::DeviceResult::success);
        EXPECT_EQ(word, 0xFC00FC00u);
        EXPECT_EQ(stream.pause(), 0);
        EXPECT_TRUE(stream.restart());
        // attach refuses a null replayer even with an open device.
        EXPECT_FALSE(stream.attach(nullptr));
    }

    TEST(WaveOutStream, ThreadStartsOnceAndStopsWhetherOrNotItRuns)
    {
        WaveOutStream stream(recordingOpener(std::make_shared<SinkRecord>()));
        EXPECT_TRUE(stream.stopThread()); // no thread: returns at once
        ASSERT_TRUE(stream.openDevice(44100, 16, 2, 16, 1.0f));
        ASSERT_TRUE(stream.startThread());
        EXPECT_TRUE(stream.threadRunning());
        // A second start while the thread runs is refused and leaves the running thread in place.
        EXPECT_FALSE(stream.startThread());
        EXPECT_TRUE(stream.stopThread());
        EXPECT_FALSE(stream.threadRunning());
        // Without mixing the thread queued nothing.
        EXPECT_EQ(stream.device().blocksWritten(), 0u);
        // A thread started before any device sleeps and still answers the stop.
        WaveOutStream unopened(recordingOpener(std::make_shared<SinkRecord>()));
        // Starting needs no device; the stop must still end the thread.
        ASSERT_TRUE(unopened.startThread());
        EXPECT_TRUE(unopened.stopThread());
    }

    // Position, step and tick as one tuple, so the sequencer state of two replayers compares in a
    // single expectation.
    auto sequencerState(const ThxReplayer& replayer)
    {
        return std::make_tuple(replayer.position, replayer.step, replayer.tick);
    }

    TEST(WaveOutStream, FirstPassQueuesEveryBlockAndRunsTheReplayerTwicePerBlock)
    {
        auto record = std::make_shared<SinkRecord>();
        // The closed gate stands for a device that plays nothing back yet: after
        // the first pass no block comes back done, so later passes render nothing.
        record->setGate(false);
        auto replayer = testing::startSong(testing::streamSong());
        // The two-frames-per-block count below holds for this multiplier, since the reference is
        // advanced by plain frames.
        ASSERT_EQ(replayer->song.speedMultiplier, 1);
        {
            WaveOutStream stream(recordingOpener(record));
            ASSERT_TRUE(stream.openDevice(44100, 16, 2, 16, 1.0f));
            ASSERT_TRUE(stream.startThread());
            ASSERT_TRUE(stream.attach(replayer.get()));
            // With the gate closed the first pass queues all 16 blocks and none come back, so the
            // count stays 16 through the later passes.
            ASSERT_TRUE(eventually([&] { return stream.device().blocksWritten() == 16; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // several more passes
            EXPECT_TRUE(stream.stopThread());
            EXPECT_EQ(stream.device().blocksWritten(), 16u);
            EXPECT_EQ(stream.device().queuedBlocks(), 16u);
            // reset drops the 16 held blocks.
            EXPECT_TRUE(stream.reset());
            EXPECT_EQ(stream.device().queuedBlocks(), 0u);
            // The gate opens again before the stream is destroyed at the end of this scope.
            record->setGate(true);
        }

        auto reference = testing::startSong(testing::streamSong());
        // 16 blocks × 2 frames = 32: after 31 frames the reference still differs, after the 32nd
        // it matches, so the feeder ran the replayer exactly 32 times.
        testing::playFrames(*reference, 31);
        EXPECT_NE(sequencerState(*reference), sequencerState(*replayer));
        reference->playFrame();
        EXPECT_EQ(sequencerState(*reference), sequencerState(*replayer));
    }

    TEST(WaveOutStream, NoBlockIsQueuedAfterAResetReturnsWhileTheFeederRuns)
    {
        // The sink takes every block at once, so each pass of the feeder
        // renders all 32 blocks; the resets land in the middle of passes.
        constexpr int rounds = 60;
        auto record = std::make_shared<SinkRecord>();
        auto first = testing::startSong(testing::streamSong());
        auto second = testing::startSong(testing::streamSong());
        WaveOutStream stream(recordingOpener(record));
        // One frame unit per block keeps each block at 882 samples by the sizing above, and
        // maxStreamBlocks gives the most blocks per pass.
        ASSERT_TRUE(stream.openDevice(44100, 16, 1, maxStreamBlocks, 1.0f));
        ASSERT_TRUE(stream.startThread());
        for (int round = 0; round < rounds; ++round) {
            const std::uint64_t before = stream.device().blocksWritten();
            // Attaching the other replayer hands it to the feeder; a pass still
            // running on the old one would race with it.
            ASSERT_TRUE(stream.attach(round % 2 == 0 ? first.get() : second.get()));
            // Waits until this round's replayer has queued at least one block, so the reset meets
            // a pass already under way.
            ASSERT_TRUE(eventually([&] { return stream.device().blocksWritten() > before; }));
            // Delays of 0, 50, 100 and 150 µs move the reset to different points inside the pass.
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 4)));
            ASSERT_TRUE(stream.reset());
            // Taken right after reset returns; any block written later would come from a pass that
            // outlived the reset.
            const std::uint64_t afterReset = stream.device().blocksWritten();
            EXPECT_EQ(stream.device().queuedBlocks(), 0u) << "round " << round;
            // Long enough for a pass that had gone on to queue more.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_EQ(stream.device().blocksWritten(), afterReset) << "round " << round;
            EXPECT_EQ(stream.device().queuedBlocks(), 0u) << "round " << round;
        }
        EXPECT_TRUE(stream.stopThread());
        EXPECT_TRUE(stream.closeDevice());
    }

    // Runs the offline renderer on song for the given seconds and returns its exit status, or −1
    // if it did not exit normally, e.g. when killed by a signal.
    int runThxrender(const fs::path& song, const fs::path& wav, double seconds)
    {
        const std::string command = std::string(THXRENDER_PATH) + " " + song.string() + " " + wav.string()
            + " --seconds " + std::to_string(seconds);
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    TEST(WaveOutStream, DeviceIsHandedExactlyWhatTheOfflineRendererWrites)
    {
        // 50 blocks × 40 ms = 2 s, so the render must hold 50 × 3528 / 2 = 88200 samples.
        constexpr int blocks = 50; // 2 s
        const fs::path dir = fs::path(::testing::TempDir());
        const fs::path song = dir / "stream-song.thx";
        {
            const auto image = testing::streamSongImage();
            // Writes the song image byte for byte, so the renderer reads the same song the stream
            // plays.
            std::ofstream out(song, std::ios::binary);
            out.write(
                reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        }
        const fs::path wav = dir / "stream-song.wav";
        ASSERT_EQ(runThxrender(song, wav, blocks * 0.04), 0);
        const testsupport::WavContents rendered = testsupport::readWav(wav);
        ASSERT_EQ(rendered.channels, 1);
        ASSERT_EQ(rendered.samples.size(), blocks * hiddenBlockBytes / 2);

        auto record = std::make_shared<SinkRecord>();
        auto replayer = testing::startSong(testing::streamSong());
        WaveOutStream stream(recordingOpener(record));
        ASSERT_TRUE(stream.openDevice(44100, 16, 2, 16, 1.0f));
        ASSERT_TRUE(stream.startThread());
        ASSERT_TRUE(stream.attach(replayer.get()));
        // Waits until the recorded block-sized chunks, joined, cover the 50 rendered blocks; the
        // feeder may hand over more by then.
        ASSERT_TRUE(eventually(
            [&] { return record->joinedChunksOf(hiddenBlockBytes).size() >= blocks * hiddenBlockBytes; }));
        // Stopping and resetting first means the feeder adds nothing while the record is read.
        stream.stopThread();
        stream.reset();

        const std::vector<std::uint8_t> handed = record->joinedChunksOf(hiddenBlockBytes);
        std::vector<std::int16_t> samples;
        // Reads the first 88200 16-bit words of the handed bytes; anything past the render's
        // length is ignored.
        for (std::size_t i = 0; i < rendered.samples.size(); ++i)
            samples.push_back(static_cast<std::int16_t>(testsupport::u16At(handed, 2 * i)));
        ASSERT_EQ(samples.size(), rendered.samples.size());
        // ASSERT stops at the first mismatch and reports its sample index.
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], rendered.samples[i]) << "sample " << i;
        // Not silence that matches silence.
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
    }

} // namespace
} // namespace thx
