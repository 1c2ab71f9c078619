// The ALSA sink against a file-backed default device, devices that never
// block, and its fallback.
#include "platform/audio/alsa/AudioSinkAlsa.h"
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/AudioSinkNull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {
    // alsa-lib reads ~/.asoundrc once per process; each test runs in a process of
    // its own, so each may point HOME at a configuration of its own.
    std::string homeWithAsoundrc(const std::string& configuration)
    {
        // Tests the ALSA audio sink opened through openAudioSink, steering alsa-lib with a
        // per-test ~/.asoundrc so the default device is a file, a null device or a missing card.
        // homeWithAsoundrc makes a fresh scratch folder named after the test, writes the
        // configuration there and points HOME at it. After each sink is closed,
        // snd_config_update_free_global drops alsa-lib's cached configuration. Captured stderr
        // shows that a working device prints nothing and a failed one prints one line.
        const auto home = std::filesystem::path(MUSICDISK_BINARY_DIR) / "scratch"
            / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        std::ofstream(home / ".asoundrc") << configuration;
        ::setenv("HOME", home.c_str(), 1);
        return home.string();
    }

    TEST(AudioSinkAlsa, PlaysThroughTheDefaultDevice)
    {
        const std::string home = homeWithAsoundrc("");
        const std::string outPath = home + "/out.wav";
        // The file plugin needs the output path, which depends on home, so the empty configuration
        // written above is replaced here before any sink opens.
        std::ofstream(home + "/.asoundrc")
            << "pcm.!default { type file; slave.pcm \"null\"; file \"" << outPath << "\"; format \"wav\" }\n";
        {
            testing::internal::CaptureStderr();
            auto sink = openAudioSink({ AudioBackend::alsa, {} }, "music", { 44100, 2, 16 });
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_NE(dynamic_cast<AudioSinkAlsa*>(sink.get()), nullptr);
            // 4410 stereo frames of 16-bit samples, 100 ms at 44100 Hz; sample i holds i × 7 so
            // its place can be recognised in the output.
            std::vector<std::int16_t> frames(4410 * 2);
            for (std::size_t index = 0; index < frames.size(); ++index)
                frames[index] = static_cast<std::int16_t>(index * 7);
            for (int block = 0; block < 5; ++block)
                sink->write(std::as_bytes(std::span(frames)));
            // Frames played may trail the 22050 written, never pass them.
            EXPECT_LE(sink->framesPlayed(), 5u * 4410u);
            // Closed and destroyed inside this block so the device has finished its WAV file
            // before it is read.
            sink->close();
        }
        snd_config_update_free_global();
        std::ifstream file(outPath, std::ios::binary);
        const std::vector<char> bytes { std::istreambuf_iterator<char>(file),
            std::istreambuf_iterator<char>() };
        // 44 header bytes plus 5 × 4410 frames × 4 bytes (two 2-byte samples) = 88244 at least.
        ASSERT_GE(bytes.size(), 44u + 5u * 4410u * 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // The samples arrive unchanged after the header.
        const std::size_t dataStart = bytes.size() - 5u * 4410u * 4u;
        // Data is taken as the last 88200 bytes; the second sample sits at byte 2 and, as 1 × 7,
        // must read 7.
        std::int16_t second = 0;
        std::memcpy(&second, bytes.data() + dataStart + 2, 2);
        EXPECT_EQ(second, 7);
    }

    // Devices that take every write at once: the sink keeps real time itself,
    // so writing a stretch of sound takes at least that stretch less one
    // buffer (a lower bound only: a busy machine makes it longer, not shorter).
    TEST(AudioSinkAlsa, DeviceThatNeverBlocksIsHeldToRealTime)
    {
        const struct {
            const char* name;
            const char* configuration;
        } cases[] = {
            { "null plugin", "pcm.!default { type null }\n" },
            { "file plugin into /dev/null",
                "pcm.!default { type file; slave.pcm \"null\"; file \"/dev/null\"; format \"raw\" }\n" },
        };
        constexpr int blocks = 15; // 40 ms each
        // 1764 frames at 44100 Hz is 40 ms, so fifteen blocks are 600 ms.
        constexpr std::size_t blockFrames = 1764;
        const std::vector<std::int16_t> block(blockFrames * 2);
        for (const auto& testCase : cases) {
            SCOPED_TRACE(testCase.name);
            // The folder is named after the test, so the second case's configuration replaces the
            // first's.
            homeWithAsoundrc(testCase.configuration);
            testing::internal::CaptureStderr();
            auto sink = openAudioSink({ AudioBackend::alsa, {} }, "music", { 44100, 2, 16 });
            ASSERT_NE(dynamic_cast<AudioSinkAlsa*>(sink.get()), nullptr);
            const auto start = std::chrono::steady_clock::now();
            for (int index = 0; index < blocks; ++index) {
                sink->write(std::as_bytes(std::span(block)));
                EXPECT_LE(sink->framesPlayed(), (index + 1) * blockFrames);
            }
            const auto elapsed = std::chrono::steady_clock::now() - start;
            sink->close();
            const std::string errors = testing::internal::GetCapturedStderr();
            snd_config_update_free_global();
            // 600 ms written; the device buffer is about 100 ms.
            EXPECT_GE(elapsed, std::chrono::milliseconds(600 - 150));
            // One line of warning is tolerated, no more.
            EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
    }

    // The device and the capture file receive the same frames; the device paces.
    TEST(AudioSinkAlsa, DeviceAndCaptureFileGetTheSameSound)
    {
        const std::string home = homeWithAsoundrc("");
        const std::string devicePath = home + "/device.wav";
        std::ofstream(home + "/.asoundrc") << "pcm.!default { type file; slave.pcm \"null\"; file \""
                                           << devicePath << "\"; format \"wav\" }\n";
        const auto fileBytes = [](const std::string& path) {
            std::ifstream file(path, std::ios::binary);
            return std::vector<char> { std::istreambuf_iterator<char>(file),
                std::istreambuf_iterator<char>() };
        };
        constexpr std::size_t frameCount = 3 * 4410;
        {
            testing::internal::CaptureStderr();
            auto sink
                = openAudioSink({ AudioBackend::alsaAndWav, home + "/capture" }, "music", { 44100, 2, 16 });
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_NE(sink, nullptr);
            std::vector<std::int16_t> frames(frameCount * 2);
            for (std::size_t index = 0; index < frames.size(); ++index)
                frames[index] = static_cast<std::int16_t>(index * 13);
            sink->write(std::as_bytes(std::span(frames)));
            EXPECT_LE(sink->framesPlayed(), frameCount);
            sink->close();
        }
        snd_config_update_free_global();
        const std::vector<char> device = fileBytes(devicePath);
        const std::vector<char> capture = fileBytes(home + "/capture-music.wav");
        // The capture is exactly a 44-byte header plus 13230 frames × 4 bytes; the device file may
        // hold more, so only the last 52920 bytes of each are compared.
        ASSERT_EQ(capture.size(), 44u + frameCount * 4u);
        ASSERT_GE(device.size(), frameCount * 4u);
        EXPECT_TRUE(std::equal(capture.end() - frameCount * 4, capture.end(), device.end() - frameCount * 4));
    }

    TEST(AudioSinkAlsa, MissingDeviceGivesOneLineAndTheNullSink)
    {
        // The test expects the hw card named here to be absent, so opening fails and openAudioSink
        // falls back to the null sink.
        homeWithAsoundrc("pcm.!default { type hw; card 97 }\n");
        testing::internal::CaptureStderr();
        auto sink = openAudioSink({ AudioBackend::alsa, {} }, "music", { 44100, 2, 16 });
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_NE(sink, nullptr);
        EXPECT_NE(dynamic_cast<AudioSinkNull*>(sink.get()), nullptr);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("ALSA"), std::string::npos) << errors;
        snd_config_update_free_global();
    }

} // namespace
} // namespace platform
