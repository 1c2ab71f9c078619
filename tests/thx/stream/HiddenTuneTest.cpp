// Starting and stopping the hidden tune: repeated entries into hidden mode,
// missing and refused songs, and a WAV capture that shows the tune ending
// with the stop.
#include "StreamFixtures.h"

#include "support/RecordingSink.h"
#include "support/WavReader.h"

#include "thx/HiddenTune.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace thx {
namespace {

    using testsupport::recordingOpener;
    using testsupport::SinkRecord;

    namespace fs = std::filesystem;

    TEST(HiddenTune, StartsAndStopsAHundredTimesOnOneDevice)
    {
        auto record = std::make_shared<SinkRecord>();
        auto archive = testing::archiveWith({ { hiddenTuneEntry, testing::streamSongImage() } });
        ThxReplayer replayer;
        WaveOutStream stream(recordingOpener(record));
        HiddenTune tune(replayer, stream);

        std::uint64_t written = 0;
        for (int round = 0; round < 100; ++round) {
            tune.startHiddenTune(*archive);
            ASSERT_TRUE(tune.thxPlaying());
            ASSERT_TRUE(stream.threadRunning());
            ASSERT_TRUE(stream.mixing);
            // Most rounds stop at once, often before the thread's first pass;
            // every tenth waits until the start has fed the device anew.
            if (round % 10 == 0) {
                ASSERT_TRUE(testsupport::eventually([&] {
                    return stream.device().blocksWritten() > written;
                })) << round;
            }
            tune.stopHiddenTune();
            ASSERT_FALSE(tune.thxPlaying());
            ASSERT_FALSE(stream.threadRunning());
            ASSERT_FALSE(stream.mixing);
            ASSERT_EQ(stream.device().queuedBlocks(), 0u);
            written = stream.device().blocksWritten();
        }
        // The device was opened once and is still open for the next start.
        EXPECT_EQ(record->opens, 1);
        EXPECT_TRUE(stream.device().isOpen());
        // Each start plays the song from its beginning.
        tune.startHiddenTune(*archive);
        tune.stopHiddenTune();
        auto reference = testing::startSong(testing::streamSong());
        EXPECT_EQ(replayer.position, reference->position);
        EXPECT_LT(replayer.step, 8);
    }

    TEST(HiddenTune, MissingOrRefusedSongPlaysNothing)
    {
        const std::vector<std::uint8_t> garbage { 'T', 'H', 'X', 1, 0xFF, 0xFF };
        struct Case {
            const char* what;
            std::vector<resources::ArchiveEntry> entries;
        };
        const std::vector<Case> cases {
            { "missing", { { "other.thx", testing::streamSongImage() } } },
            { "refused", { { hiddenTuneEntry, garbage } } },
            { "empty", { { hiddenTuneEntry, {} } } },
        };
        for (const Case& c : cases) {
            auto record = std::make_shared<SinkRecord>();
            auto archive = testing::archiveWith(c.entries);
            ThxReplayer replayer;
            WaveOutStream stream(recordingOpener(record));
            HiddenTune tune(replayer, stream);
            tune.startHiddenTune(*archive);
            EXPECT_TRUE(tune.thxPlaying()) << c.what;
            EXPECT_FALSE(stream.threadRunning()) << c.what;
            EXPECT_FALSE(stream.mixing) << c.what;
            EXPECT_EQ(record->opens, 0) << c.what;
            tune.stopHiddenTune();
            EXPECT_FALSE(tune.thxPlaying()) << c.what;
        }

        // A refused song after a good one: the device stays open but is fed nothing.
        auto record = std::make_shared<SinkRecord>();
        auto good = testing::archiveWith({ { hiddenTuneEntry, testing::streamSongImage() } });
        auto bad = testing::archiveWith({ { hiddenTuneEntry, garbage } });
        ThxReplayer replayer;
        WaveOutStream stream(recordingOpener(record));
        HiddenTune tune(replayer, stream);
        tune.startHiddenTune(*good);
        tune.stopHiddenTune();
        const std::uint64_t written = stream.device().blocksWritten();
        tune.startHiddenTune(*bad);
        EXPECT_FALSE(stream.threadRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(stream.device().blocksWritten(), written);
        tune.stopHiddenTune();
    }

    TEST(HiddenTune, StartingTwiceStopsTheFirstTuneFirst)
    {
        auto archive = testing::archiveWith({ { hiddenTuneEntry, testing::streamSongImage() } });
        ThxReplayer replayer;
        WaveOutStream stream(recordingOpener(std::make_shared<SinkRecord>()));
        HiddenTune tune(replayer, stream);
        tune.startHiddenTune(*archive);
        tune.startHiddenTune(*archive);
        EXPECT_TRUE(tune.thxPlaying());
        EXPECT_TRUE(stream.threadRunning());
        tune.stopHiddenTune();
        EXPECT_FALSE(stream.threadRunning());
    }

    // The capture runs in real time (the WAV sink is paced like a sound card):
    // sound while the tune plays, then only silence from the moment of the stop.
    TEST(HiddenTune, WavCaptureShowsSoundThenSilenceWithNoTail)
    {
        const fs::path prefix = fs::path(::testing::TempDir()) / "hidden-tune-capture";
        const fs::path capture = prefix.string() + "-thx.wav";
        fs::remove(capture);
        ASSERT_EQ(setenv("MUSICDISK_AUDIO", ("wav:" + prefix.string()).c_str(), 1), 0);

        auto archive = testing::archiveWith({ { hiddenTuneEntry, testing::streamSongImage() } });
        ThxReplayer replayer;
        auto stream = std::make_unique<WaveOutStream>();
        HiddenTune tune(replayer, *stream);
        tune.startHiddenTune(*archive);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tune.stopHiddenTune();
        const std::uint64_t framesAtStop = stream->device().framesDelivered();
        const std::uint64_t blocksAtStop = stream->device().blocksWritten();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(stream->device().blocksWritten(), blocksAtStop); // nothing queued after the stop
        EXPECT_EQ(stream->device().queuedBlocks(), 0u);
        stream.reset(); // closes the device and the file
        unsetenv("MUSICDISK_AUDIO");

        const testsupport::WavContents wav = testsupport::readWav(capture);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.sampleRate, 44100);
        ASSERT_GT(wav.samples.size(), framesAtStop + 4410) << "the silence after the stop is in the capture";
        const auto stopAt = wav.samples.begin() + static_cast<std::ptrdiff_t>(framesAtStop);
        // Sound up to the stop: the last 200 ms before it are not silent...
        const auto loud = [](std::int16_t sample) { return sample > 1000 || sample < -1000; };
        EXPECT_TRUE(std::any_of(stopAt - 8820, stopAt, loud));
        // ...and nothing at all after it.
        const auto firstSound
            = std::find_if(stopAt, wav.samples.end(), [](std::int16_t sample) { return sample != 0; });
        EXPECT_EQ(firstSound, wav.samples.end())
            << "sound " << (firstSound - stopAt) << " samples after the stop";
    }

} // namespace
} // namespace thx
