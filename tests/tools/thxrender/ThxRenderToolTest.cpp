// thxrender end to end: a song written by the writer is rendered to a WAV
// file whose samples are exactly the mixer's blocks and sound at the pitch
// the song asks for; refused songs and bad command lines fail cleanly.
#include "support/TestSongs.h"
#include "support/WavReader.h"

#include "thx/OfflineOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::plainInstrument;

    namespace fs = std::filesystem;

    // One voice holding a 16-sample triangle at track note 37 (period 428):
    // 3579545.25 / 428 / 16 = 522.7 Hz.
    ThxSong toneSong()
    {
        // Position 0 plays track 1 in its second voice; track 1 holds one note, 37 with instrument
        // 1, on its first step.
        ThxSong song = emptySong(16, 2, 1);
        song.positions[0].track[1] = 1;
        song.tracks[1][0] = { 37, 1, 0, 0 };
        ThxInstrument tone = plainInstrument(250);
        tone.playList = { { 1, 0, 1, 0, 0, 0, 0 } };
        song.instruments.push_back(tone);
        return song;
    }

    struct RenderRun {
        int status;
        std::string errors;
    };

    // A folder of this test process's own, removed at its end: ctest runs the
    // cases as separate processes, two at a time, and fixed names in the shared
    // temporary folder let one case read another's files.
    struct ScratchFolder {
        // The process id in the name keeps the folders of cases running side by side apart.
        ScratchFolder()
            : path(fs::path(::testing::TempDir()) / ("thxrender-tool-" + std::to_string(::getpid())))
        {
            fs::create_directories(path);
        }
        ~ScratchFolder()
        {
            // The error_code overload keeps a failed removal from throwing during the destruction
            // of the static at process exit.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        const fs::path path;
    };

    fs::path scratch()
    {
        // Built on the first call and destroyed at process exit, so every case in the process
        // shares one folder that outlives all their files.
        static const ScratchFolder folder;
        return folder.path;
    }

    RenderRun runRender(const std::string& arguments)
    {
        const fs::path errors = scratch() / "thxrender-errors.txt";
        // Arguments go to the shell as they are, unquoted, so paths with spaces would split; only
        // stderr is captured, stdout goes to the test's own.
        const std::string command = std::string(THXRENDER_PATH) + " " + arguments + " 2> " + errors.string();
        const int raw = std::system(command.c_str());
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // -1 stands for a run that did not end through exit, which no case expects.
        return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text };
    }

    fs::path writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = scratch() / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    TEST(ThxRenderTool, WritesTheMixersBlocksAsAStandardWav)
    {
        const ThxWriteResult written = writeSong(toneSong());
        ASSERT_TRUE(written.ok());
        const fs::path song = writeFile("tone.thx", written.image);
        const fs::path wav = scratch() / "tone.wav";
        const RenderRun run = runRender(song.string() + " " + wav.string() + " --seconds 2");
        ASSERT_EQ(run.status, 0) << run.errors;

        const std::vector<std::uint8_t> file = testsupport::readFileBytes(wav);
        ASSERT_GE(file.size(), 44u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
        // Standard 44-byte header: format at 20, channels at 22, rate at 24, byte rate 44100 × 2 =
        // 88200 at 28, block align 2 at 32, bits at 34.
        EXPECT_EQ(testsupport::u16At(file, 20), 1); // PCM
        EXPECT_EQ(testsupport::u16At(file, 22), 1); // mono
        EXPECT_EQ(testsupport::u32At(file, 24), 44100u);
        EXPECT_EQ(testsupport::u32At(file, 28), 88200u);
        EXPECT_EQ(testsupport::u16At(file, 32), 2);
        EXPECT_EQ(testsupport::u16At(file, 34), 16);
        EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
        // A 40 ms block is 44100 × 0.04 = 1764 samples, 3528 bytes at two bytes each; 2 s is 50
        // blocks, 176400 data bytes.
        EXPECT_EQ(testsupport::u32At(file, 40), 50u * 3528u); // 2 s = 50 blocks of 40 ms
        // The RIFF size counts everything after its own 8-byte tag and size field.
        EXPECT_EQ(testsupport::u32At(file, 4), file.size() - 8);

        // The same song through an OfflineOutput gives the same bytes.
        auto replayer = testing::startSong(toneSong());
        OfflineOutput output;
        ASSERT_TRUE(output.configure(44100, 16, 2, 1.0f));
        output.attach(replayer.get());
        std::vector<std::uint8_t> expected;
        for (int block = 0; block < 50; ++block) {
            const auto bytes = output.nextBlock();
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        // The earlier size checks make sure the file holds at least 50 blocks of data after the
        // 44-byte header.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 44));

        // The tone is at its pitch: count sign changes over the second second.
        int crossings = 0;
        int previous = 0;
        // 88200 bytes past the header is one second of 16-bit mono at 44100 Hz, so only the second
        // second is counted.
        for (std::size_t i = 44 + 88200; i + 1 < file.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(testsupport::u16At(file, i));
            // Zero samples neither count nor reset the last sign, so a run of zeros between a
            // positive and a negative sample is still one crossing.
            const int sign = sample > 0 ? 1 : (sample < 0 ? -1 : 0);
            if (sign != 0 && previous != 0 && sign != previous)
                ++crossings;
            if (sign != 0)
                previous = sign;
        }
        // A tone crosses zero twice per cycle: 2 × 522.7 ≈ 1045 crossings in one second, within
        // 10.
        EXPECT_NEAR(crossings, 2 * 522.7, 10);
    }

    TEST(ThxRenderTool, EightBitOutputAndOptions)
    {
        const fs::path song = writeFile("tone8.thx", writeSong(toneSong()).image);
        const fs::path wav = scratch() / "tone8.wav";
        const RenderRun run = runRender(
            song.string() + " " + wav.string() + " --seconds 0.5 --bits 8 --interpolate --subsong 0");
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<std::uint8_t> file = testsupport::readFileBytes(wav);
        EXPECT_EQ(testsupport::u16At(file, 34), 8);
        // 0.5 s is 12.5 blocks, rounded up to 13; an 8-bit block is 1764 bytes, one per sample.
        EXPECT_EQ(testsupport::u32At(file, 40), 13u * 1764u); // 0.5 s rounds up to whole 40 ms blocks
        // Unsigned 8-bit samples sit around 128.
        const auto [low, high] = std::minmax_element(file.begin() + 44, file.end());
        EXPECT_LT(*low, 128);
        EXPECT_GT(*high, 128);
    }

    // Every failure must exit with status 1 and print exactly one newline-ended line on stderr.
    TEST(ThxRenderTool, FailsWithOneLineAndStatusOne)
    {
        const fs::path refused
            = writeFile("refused.thx", { 'T', 'H', 'X', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        const fs::path truncated
            = writeFile("truncated.thx", { 'T', 'H', 'X', 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 1 });
        const fs::path good = writeFile("good.thx", writeSong(toneSong()).image);
        const std::string out = (scratch() / "never.wav").string();
        struct Case {
            std::string arguments;
            const char* mentions;
        };
        // The cases cover a refused revision, a cut file, a missing song, a bad sub-song, bad
        // option values, a missing option value, an unknown option, a missing output argument and
        // an output that cannot be created.
        const Case cases[] = {
            { refused.string() + " " + out, "unknown THX revision" },
            { truncated.string() + " " + out, "truncated: position at byte 14" },
            { "/nonexistent/song.thx " + out, "cannot open" },
            { good.string() + " " + out + " --subsong 1", "no sub-song 1" },
            { good.string() + " " + out + " --bits 12", "--bits wants 8 or 16" },
            { good.string() + " " + out + " --seconds -1", "--seconds" },
            { good.string() + " " + out + " --seconds", "needs a value" },
            { good.string() + " " + out + " --loud", "unknown option" },
            { good.string(), "usage" },
            { good.string() + " /nonexistent/dir/out.wav --seconds 0.1", "cannot create" },
        };
        for (const Case& c : cases) {
            const RenderRun run = runRender(c.arguments);
            EXPECT_EQ(run.status, 1) << c.arguments;
            EXPECT_NE(run.errors.find(c.mentions), std::string::npos) << c.arguments << " -> " << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        }
    }

} // namespace
} // namespace thx
