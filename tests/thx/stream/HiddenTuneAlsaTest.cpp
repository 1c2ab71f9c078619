// The hidden tune through the ALSA default device, pointed at a WAV file by a
// private ~/.asoundrc (alsa-lib reads it once per process, and every test
// runs in a process of its own).
#include "StreamFixtures.h"
#include "support/WavReader.h"

#include "thx/HiddenTune.h"

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace thx {
namespace {

    namespace fs = std::filesystem;

    TEST(HiddenTuneAlsa, TheTuneReachesTheDefaultDeviceAndStopsCleanly)
    {
        const fs::path home = fs::path(::testing::TempDir()) / "hidden-tune-alsa";
        fs::remove_all(home);
        fs::create_directories(home);
        const fs::path out = home / "out.wav";
        std::ofstream(home / ".asoundrc") << "pcm.!default { type file; slave.pcm \"null\"; file \""
                                          << out.string() << "\"; format \"wav\" }\n";
        ASSERT_EQ(setenv("HOME", home.c_str(), 1), 0);
        ASSERT_EQ(setenv("MUSICDISK_AUDIO", "alsa", 1), 0);

        auto archive = testing::archiveWith({ { hiddenTuneEntry, testing::streamSongImage() } });
        ThxReplayer replayer;
        {
            WaveOutStream stream;
            HiddenTune tune(replayer, stream);
            tune.startHiddenTune(*archive);
            // The file device takes sound at once; the sink keeps real time, so
            // 40 blocks (1.6 s) arrive in about that long.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            const auto enough = [&] {
                std::error_code error;
                return fs::file_size(out, error) > 44u + 40u * 3528u && !error;
            };
            while (!enough() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            tune.stopHiddenTune();
            EXPECT_EQ(stream.device().queuedBlocks(), 0u);
        }
        unsetenv("MUSICDISK_AUDIO");
        snd_config_update_free_global();

        const std::vector<std::uint8_t> file = testsupport::readFileBytes(out);
        ASSERT_GT(file.size(), 44u + 40u * 3528u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
        EXPECT_EQ(testsupport::u16At(file, 22), 1); // mono
        EXPECT_EQ(testsupport::u32At(file, 24), 44100u);
        int loud = 0;
        for (std::size_t i = 44; i + 1 < file.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(testsupport::u16At(file, i));
            loud += sample > 1000 || sample < -1000;
        }
        EXPECT_GT(loud, 1000);
    }

} // namespace
} // namespace thx
