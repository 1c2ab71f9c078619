// The ALSA sink against a file-backed default device, and its fallback.
#include "platform/audio/alsa/AudioSinkAlsa.h"
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/AudioSinkNull.h"

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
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
        // The scratch directory is named after the running test, so each test gets a home of its
        // own under the build tree, and remove_all first discards whatever an earlier run left
        // there.
        const auto home = std::filesystem::path(MUSICDISK_BINARY_DIR) / "scratch"
            / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before alsa-lib can read it.
        std::ofstream(home / ".asoundrc") << configuration;
        ::setenv("HOME", home.c_str(), 1);
        return home.string();
    }

    TEST(AudioSinkAlsa, PlaysThroughTheDefaultDevice)
    {
        // The empty configuration only creates the directory; the real one is written below, once
        // the output path inside that directory is known.
        const std::string home = homeWithAsoundrc("");
        const std::string outPath = home + "/out.wav";
        // The default PCM becomes a file plugin over the null device, so whatever the sink plays
        // is written to out.wav as a WAV file instead of reaching hardware.
        std::ofstream(home + "/.asoundrc")
            << "pcm.!default { type file; slave.pcm \"null\"; file \"" << outPath << "\"; format \"wav\" }\n";
        {
            // Opening a working device must print nothing to stderr.
            testing::internal::CaptureStderr();
            auto sink = openAudioSink({ AudioBackend::Alsa, {} }, "music", { 44100, 2, 16 });
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            // The factory must return the ALSA sink itself, not a fallback.
            ASSERT_NE(dynamic_cast<AudioSinkAlsa*>(sink.get()), nullptr);
            // 4410 frames of two interleaved samples, a tenth of a second at 44100 Hz; sample n
            // holds n * 7 truncated to 16 bits, so the second sample is 7.
            std::vector<std::int16_t> frames(4410 * 2);
            for (std::size_t index = 0; index < frames.size(); ++index)
                frames[index] = static_cast<std::int16_t>(index * 7);
            for (int block = 0; block < 5; ++block)
                sink->write(std::as_bytes(std::span(frames)));
            // Five writes of 4410 frames are 22050 frames; the count reported may lag behind that
            // but must not exceed it.
            EXPECT_LE(sink->framesPlayed(), 5u * 4410u);
            sink->close();
        }
        // Releases alsa-lib's cached global configuration before the file is read back.
        snd_config_update_free_global();
        std::ifstream file(outPath, std::ios::binary);
        const std::vector<char> bytes { std::istreambuf_iterator<char>(file),
            std::istreambuf_iterator<char>() };
        // At least a 44-byte header plus 5 * 4410 frames of 4 bytes each (two 16-bit samples),
        // that is 44 + 88200 bytes.
        ASSERT_GE(bytes.size(), 44u + 5u * 4410u * 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // The samples arrive unchanged after the header.
        const std::size_t dataStart = bytes.size() - 5u * 4410u * 4u;
        std::int16_t second = 0;
        std::memcpy(&second, bytes.data() + dataStart + 2, 2);
        EXPECT_EQ(second, 7);
    }

    TEST(AudioSinkAlsa, MissingDeviceGivesOneLineAndTheNullSink)
    {
        // The default device names a hardware card the test expects to be absent, so opening it
        // fails.
        homeWithAsoundrc("pcm.!default { type hw; card 97 }\n");
        testing::internal::CaptureStderr();
        auto sink = openAudioSink({ AudioBackend::Alsa, {} }, "music", { 44100, 2, 16 });
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_NE(sink, nullptr);
        EXPECT_NE(dynamic_cast<AudioSinkNull*>(sink.get()), nullptr);
        // Exactly one newline: the failure is reported as a single line, and the message is
        // printed on failure.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("ALSA"), std::string::npos) << errors;
        // Drops the cached configuration that named the absent card.
        snd_config_update_free_global();
    }

} // namespace
} // namespace platform
