// The audio sinks: choosing one from the environment, WAV capture (a full
// disk included), real-time pacing.
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/AudioSinkNull.h"
#include "platform/audio/AudioSinkWav.h"
#include "platform/audio/RealTimePacer.h"
#include "platform/audio/WavFileWriter.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace platform {
namespace {
    std::string scratchDirectory()
    {
        // Each test gets its own directory under the build tree, named after the running test, so
        // tests never see one another's captures.
        const auto path = std::filesystem::path(MUSICDISK_BINARY_DIR) / "scratch"
            / testing::UnitTest::GetInstance()->current_test_info()->name();
        // Emptied first, so a file left by an earlier run cannot satisfy a size or existence
        // check, such as the check that no capture file was made.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string();
    }

    // Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector,
    // because the failed stream's iterator already equals the end iterator.
    std::vector<std::uint8_t> fileBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // Assembles a 32-bit little-endian field from the four bytes at offset. For example, bytes
    // 0x44, 0xAC, 0, 0 give 44100. There is no bounds check, so the caller must know offset + 3 is
    // inside the vector.
    std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
    {
        return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8
            | static_cast<std::uint32_t>(bytes[offset + 2]) << 16
            | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    }

    // Table of environment values for parseAudioChoice. Unset selects alsa silently. Every
    // rejected value, including an empty prefix after "wav:" and the upper-case "WAV:", falls back
    // to alsa with an empty prefix and exactly one line on stderr.
    TEST(AudioChoice, ReadsTheEnvironmentValue)
    {
        struct Case {
            const char* value;
            AudioBackend backend;
            std::string prefix;
            bool complains;
        };
        const Case cases[] = {
            { nullptr, AudioBackend::alsa, "", false },
            { "alsa", AudioBackend::alsa, "", false },
            { "null", AudioBackend::null, "", false },
            { "wav:run/capture", AudioBackend::wav, "run/capture", false },
            { "wav:", AudioBackend::alsa, "", true },
            { "alsa+wav:run/capture", AudioBackend::alsaAndWav, "run/capture", false },
            { "alsa+wav:", AudioBackend::alsa, "", true },
            { "WAV:x", AudioBackend::alsa, "", true },
            { "pulse", AudioBackend::alsa, "", true },
            { "", AudioBackend::alsa, "", true },
        };
        for (const Case& test : cases) {
            // SCOPED_TRACE cannot print a null pointer, so the unset case is labelled "(unset)".
            SCOPED_TRACE(test.value == nullptr ? "(unset)" : test.value);
            // The capture spans only the parse, so the newline count measures its complaints and
            // nothing else.
            testing::internal::CaptureStderr();
            const AudioChoice choice = parseAudioChoice(test.value);
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(choice.backend, test.backend);
            EXPECT_EQ(choice.wavPrefix, test.prefix);
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), test.complains ? 1 : 0) << errors;
        }
    }

    // After every write the file on disk must already be a complete WAV: the header is rewritten
    // with the new sizes each time. With 2 channels of 16 bits, one frame is 4 bytes.
    TEST(AudioSinkWav, HeaderIsValidAfterEveryBlock)
    {
        const std::string path = scratchDirectory() + "/out.wav";
        AudioSinkWav sink(path);
        const AudioFormat format { 22050, 2, 16 };
        ASSERT_TRUE(sink.open(format));
        std::vector<std::uint8_t> expected;
        // Block sizes in bytes; 7 and 9 are not whole frames and are cut to 4 and 8.
        for (const std::size_t blockBytes : { 0, 4, 7, 400, 9, 4000 }) {
            std::vector<std::byte> block(blockBytes);
            for (std::size_t index = 0; index < blockBytes; ++index)
                block[index] = static_cast<std::byte>(expected.size() + index);
            sink.write(block);
            // Only whole frames are kept: 7 / 4 * 4 = 4 and 9 / 4 * 4 = 8, while the empty block
            // adds nothing.
            const std::size_t whole = blockBytes / 4 * 4;
            for (std::size_t index = 0; index < whole; ++index)
                expected.push_back(static_cast<std::uint8_t>(block[index]));

            SCOPED_TRACE(blockBytes);
            const auto bytes = fileBytes(path);
            // The file length must be exactly the fixed header plus the kept audio bytes: no
            // trailing partial frame and no padding.
            ASSERT_EQ(bytes.size(), wavHeaderSize + expected.size());
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
            // The RIFF size excludes the 8 bytes of the "RIFF" tag and the size field itself.
            EXPECT_EQ(littleEndian32(bytes, 4), bytes.size() - 8);
            EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
            EXPECT_EQ(littleEndian32(bytes, 16), 16u);
            EXPECT_EQ(littleEndian32(bytes, 20), 1u | (2u << 16)); // PCM, two channels
            EXPECT_EQ(littleEndian32(bytes, 24), 22050u);
            // Byte rate is sample rate times frame size: 22050 × 4 = 88200.
            EXPECT_EQ(littleEndian32(bytes, 28), 22050u * 4);
            EXPECT_EQ(littleEndian32(bytes, 32), 4u | (16u << 16)); // frame bytes, bits
            EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
            // The data chunk size counts only audio bytes, so it equals expected.size() exactly.
            EXPECT_EQ(littleEndian32(bytes, 40), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + wavHeaderSize));
        }
    }

    TEST(WavHeader, EightBitMono)
    {
        // Encodes a header alone, for 8-bit mono with 100 data bytes, without going through a
        // sink.
        const auto header = encodeWavHeader({ 8000, 1, 8 }, 100);
        const std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(header.data()),
            reinterpret_cast<const std::uint8_t*>(header.data()) + header.size());
        // 136 is the 100 data bytes plus the 36 header bytes that follow the RIFF size field,
        // since the data starts at byte 44.
        EXPECT_EQ(littleEndian32(bytes, 4), 136u);
        EXPECT_EQ(littleEndian32(bytes, 20), 1u | (1u << 16));
        // With one channel of one byte, the byte rate equals the sample rate.
        EXPECT_EQ(littleEndian32(bytes, 28), 8000u);
        EXPECT_EQ(littleEndian32(bytes, 32), 1u | (8u << 16));
        EXPECT_EQ(littleEndian32(bytes, 40), 100u);
    }

    TEST(AudioSinkFactory, UnwritableCaptureFallsBackToTheNullSink)
    {
        // Several directory levels that do not exist, so the capture file cannot be created.
        const std::string missingDirectory = scratchDirectory() + "/no/such/dir/x";
        testing::internal::CaptureStderr();
        // The empty format shows the fallback does not depend on the audio format.
        auto sink = openAudioSink({ AudioBackend::wav, missingDirectory }, "music", {});
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_NE(sink, nullptr);
        EXPECT_NE(dynamic_cast<AudioSinkNull*>(sink.get()), nullptr);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        // The reported name is the prefix, a dash, the stream name and ".wav".
        EXPECT_NE(errors.find("no/such/dir/x-music.wav"), std::string::npos) << errors;
    }

    TEST(AudioSinkFactory, CaptureFileIsNamedAfterTheStream)
    {
        const std::string prefix = scratchDirectory() + "/capture";
        // The stream name "thx" becomes part of the capture file's name.
        auto sink = openAudioSink({ AudioBackend::wav, prefix }, "thx", { 44100, 2, 16 });
        ASSERT_NE(sink, nullptr);
        const std::vector<std::byte> frames(64);
        sink->write(frames);
        // 64 bytes is 16 whole frames of 16-bit stereo, so all of them reach the file.
        EXPECT_EQ(fileBytes(prefix + "-thx.wav").size(), wavHeaderSize + 64);
    }

    using testsupport::FileSizeLimit;

    TEST(AudioSinkWav, FullDiskKeepsTheHeaderTrueAndTheSinkInTime)
    {
        const std::string prefix = scratchDirectory() + "/capture";
        const std::string path = prefix + "-music.wav";
        const AudioFormat format { 22050, 2, 16 };
        // 2200 / 4 = 550 frames, and 550 / 22050 s is about 25 ms.
        const std::size_t blockBytes = 2200; // 550 frames, 25 ms
        constexpr int blocks = 16; // 400 ms
        std::vector<std::byte> block(blockBytes);
        for (std::size_t index = 0; index < blockBytes; ++index)
            block[index] = static_cast<std::byte>(index);
        testing::internal::CaptureStderr();
        // Declared outside the block so the measured time survives the limit's scope.
        std::chrono::steady_clock::duration elapsed {};
        {
            // Room for the header, two blocks and a piece of the third.
            const FileSizeLimit limit(wavHeaderSize + 2 * blockBytes + 100);
            auto sink = openAudioSink({ AudioBackend::wav, prefix }, "music", format);
            // Opening must still succeed, since the header fits under the limit.
            ASSERT_NE(dynamic_cast<AudioSinkWav*>(sink.get()), nullptr);
            const auto start = std::chrono::steady_clock::now();
            for (int index = 0; index < blocks; ++index)
                sink->write(block);
            elapsed = std::chrono::steady_clock::now() - start;
            // Frames played never exceed the 16 × 550 = 8800 frames written, even though most
            // writes failed.
            EXPECT_LE(sink->framesPlayed(), blocks * blockBytes / 4);
        }
        // Read only after the limit's scope has ended.
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(path), std::string::npos) << errors;
        // The file ends where its header says: after the two whole blocks.
        const auto bytes = fileBytes(path);
        // The partial 100 bytes of the third block are not kept, so the file stops at the last
        // whole block.
        ASSERT_EQ(bytes.size(), wavHeaderSize + 2 * blockBytes);
        EXPECT_EQ(littleEndian32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(littleEndian32(bytes, 40), 2 * blockBytes);
        // The sink went on in real time (a lower bound: 400 ms written, 100 ms queued).
        EXPECT_GE(elapsed, std::chrono::milliseconds(400 - sinkLatencyMilliseconds - 50));
    }

    TEST(AudioSinkWav, NoRoomForTheHeaderLeavesNoFileAndTheNullSink)
    {
        // (Its one line on stderr is not captured here: the capture is a file
        // under the same limit.)
        const std::string prefix = scratchDirectory() + "/capture";
        // Declared outside the block so the sink outlives the limit.
        std::unique_ptr<AudioSink> sink;
        {
            // 10 bytes is less than the header, so not even the header can be written.
            const FileSizeLimit limit(10);
            sink = openAudioSink({ AudioBackend::wav, prefix }, "thx", { 44100, 1, 16 });
        }
        EXPECT_NE(dynamic_cast<AudioSinkNull*>(sink.get()), nullptr);
        // The failed capture leaves no empty or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(prefix + "-thx.wav"));
    }

    TEST(AudioSinkNull, PlaysInRealTimeAndNeverAheadOfWhatWasWritten)
    {
        AudioSinkNull sink;
        const AudioFormat format { 44100, 2, 16 };
        ASSERT_TRUE(sink.open(format));
        EXPECT_EQ(sink.framesPlayed(), 0u);
        // The queue's depth in frames, from the sink's latency in milliseconds at 44100 Hz.
        const std::uint64_t latencyFrames = 44100u * sinkLatencyMilliseconds / 1000u;
        // 441 frames is 10 ms, so the 25 writes below cover 250 ms.
        const std::size_t blockFrames = 441;
        // 441 frames × 4 bytes = 1764 bytes per block.
        const std::vector<std::byte> block(blockFrames * format.bytesPerFrame());
        std::uint64_t written = 0;
        // A quarter second: more than the queue holds, so writes must wait.
        for (int index = 0; index < 25; ++index) {
            sink.write(block);
            written += blockFrames;
            const std::uint64_t played = sink.framesPlayed();
            ASSERT_LE(played, written);
            // One block beyond the latency is allowed, since a write may return right after adding
            // its block.
            ASSERT_LE(written - played, latencyFrames + blockFrames) << "write returned with too much queued";
        }
        // Left alone, the queue drains completely, and no further.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten-second cap turns a stalled clock into a failure instead of a hang.
        while (sink.framesPlayed() < written && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Equality shows the clock stopped exactly at the last frame written.
        EXPECT_EQ(sink.framesPlayed(), written);
        // After running dry the clock waits for the writer instead of running ahead.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sink.write(block);
        // The 50 ms spent idle is not credited afterwards: played may reach at most the newly
        // written block.
        EXPECT_LE(sink.framesPlayed(), written + blockFrames);
    }

    TEST(RealTimePacer, AWriterOfShortBlocksSleepsOnceForSeveral)
    {
        // Like a sound card with two periods: once the queue is full, the
        // writer sleeps until half of it has played, then writes on unhindered.
        RealTimePacer pacer;
        // 4410 frames is 100 ms at 44100 Hz, which is ten blocks of 441.
        const std::uint64_t latencyFrames = 4410;
        pacer.start(44100, latencyFrames);
        const std::uint64_t blockFrames = 441;
        const int writes = 50;
        int sleeps = 0;
        std::uint64_t written = 0;
        for (int index = 0; index < writes; ++index) {
            // addAndWait reports whether it slept before returning.
            sleeps += pacer.addAndWait(blockFrames) ? 1 : 0;
            written += blockFrames;
            const std::uint64_t played = pacer.framesPlayed();
            ASSERT_LE(played, written);
            // Unlike the sink test, there is no block of slack here: the pacer waits before
            // returning, so the queue never holds more than the latency.
            ASSERT_LE(written - played, latencyFrames) << "write returned with more than the latency queued";
        }
        // Half a queue is five blocks: at least that many writes go through
        // between two sleeps (more when the machine wakes the writer late).
        EXPECT_LE(sleeps, writes / 5);
    }

} // namespace
} // namespace platform
