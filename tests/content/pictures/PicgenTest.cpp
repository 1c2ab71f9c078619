// The picture generator: the same bytes on every run (and in the disk), clear
// refusals of bad arguments, and files an independent TGA reader agrees with.
#include "BuiltDisk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace content_test {
namespace {

    // The exit code and the combined output of one shell command.
    struct RunResult {
        int status;
        std::string output; // stdout and stderr together
    };

    RunResult run(const std::string& command)
    {
        // The status stays -1 when popen fails.
        RunResult result { -1, "" };
        // Appending 2>&1 makes the shell merge stderr into the pipe, so refusal messages can be
        // found in output.
        std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[4096];
        std::size_t got = 0;
        // Reads until fread returns 0 at the end of the stream. pclose then waits for the command
        // to finish and gives its raw wait status.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, got);
        const int status = pclose(pipe);
        // A child stopped by a signal does not count as an exit and is mapped to -1, so it never
        // equals an expected code.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path freshDirectory(const std::string& name)
    {
        // The path is relative to the test's working directory. It is wiped first so that files
        // from an earlier run cannot satisfy the checks.
        const fs::path directory = fs::path("picgen-work") / name;
        fs::remove_all(directory);
        fs::create_directories(directory);
        return directory;
    }

    TEST(Picgen, WritesTheSameBytesOnEveryRunAndThoseAreInTheDisk)
    {
        const fs::path first = freshDirectory("first");
        const fs::path second = freshDirectory("second");
        // Two separate runs into fresh directories. Comparing them below catches output that
        // varies from one run to the next.
        ASSERT_EQ(run(std::string(PICGEN_PATH) + " --no-preview " + first.string()).status, 0);
        ASSERT_EQ(run(std::string(PICGEN_PATH) + " --no-preview " + second.string()).status, 0);
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        for (const PictureEntry& wanted : pictureEntries) {
            SCOPED_TRACE(wanted.name);
            const std::vector<std::uint8_t> bytes = readFileBytes((first / wanted.name).string());
            ASSERT_FALSE(bytes.empty());
            EXPECT_TRUE(bytes == readFileBytes((second / wanted.name).string())) << "differs between runs";
            // value_or gives an empty vector for a missing entry. That can never equal bytes,
            // which was just asserted non-empty, so a missing entry fails the check instead of
            // throwing.
            EXPECT_TRUE(bytes == disk->readEntry(wanted.name).value_or(std::vector<std::uint8_t> {}))
                << "differs from the disk's entry";
        }
        // --no-preview must leave out the preview directory entirely.
        EXPECT_FALSE(fs::exists(first / "preview"));
    }

    TEST(Picgen, WritesPreviewsForPeople)
    {
        const fs::path directory = freshDirectory("previews");
        // Without --no-preview, previews are written into a preview subdirectory of the output
        // directory.
        ASSERT_EQ(run(std::string(PICGEN_PATH) + " " + directory.string()).status, 0);
        const std::vector<std::uint8_t> png = readFileBytes((directory / "preview" / "player.png").string());
        // Eight bytes is the length of the PNG signature, and bytes 1 to 3 of it are the letters
        // P, N and G.
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        EXPECT_EQ(png[2], 'N');
        EXPECT_EQ(png[3], 'G');
        // replace_extension swaps .tga for .png, so bot3.tga must appear as preview/bot3.png.
        for (const PictureEntry& wanted : pictureEntries)
            EXPECT_TRUE(fs::exists(directory / "preview" / fs::path(wanted.name).replace_extension(".png")))
                << wanted.name;
    }

    TEST(Picgen, RefusesBadArgumentsClearly)
    {
        const fs::path directory = freshDirectory("refusals");
        // Writes a regular file, so a path beneath it cannot be created as a directory. The last
        // case relies on this and expects exit status 1.
        std::ofstream(directory / "plain-file") << "not a directory";
        struct Case {
            std::string arguments;
            int status;
            const char* message;
        };
        // Status 2 covers a wrong argument shape: no arguments, an unknown option, or two
        // directories. Status 1 covers a directory that cannot be created.
        const Case cases[] = {
            { "", 2, "usage: picgen" },
            { "--bogus " + directory.string(), 2, "usage: picgen" },
            { (directory / "a").string() + " " + (directory / "b").string(), 2, "usage: picgen" },
            { (directory / "plain-file" / "inside").string(), 1, "cannot create" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments);
            const RunResult result = run(std::string(PICGEN_PATH) + " " + c.arguments);
            EXPECT_EQ(result.status, c.status);
            // The message is searched in stdout and stderr together, and the full output is
            // printed when the check fails.
            EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        }
    }

    // ImageMagick reads the disk's TGA entries to the same pixels as the
    // program's readers (which put red first for 24-bit and blue first for
    // 32-bit). It keeps the stored row order and only records the bottom-left
    // origin, so it is asked to apply that.
    TEST(Picgen, IndependentReaderAgreesWithTheProgramsReaders)
    {
        // The test is skipped rather than failed when convert cannot run.
        if (run("convert -version").status != 0)
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        const fs::path directory = freshDirectory("imagemagick");
        for (const char* name : { "main.tga", "back.tga", "next_2.tga", "bot3.tga" }) {
            SCOPED_TRACE(name);
            const auto entry = disk->readEntry(name);
            ASSERT_TRUE(entry.has_value());
            const fs::path tga = directory / name;
            const fs::path raw = directory / (std::string(name) + ".rgba");
            // The entry is written out as a file of its own because convert reads from a path.
            std::ofstream(tga, std::ios::binary)
                .write(reinterpret_cast<const char*>(entry->data()),
                    static_cast<std::streamsize>(entry->size()));
            ASSERT_EQ(
                run("convert " + tga.string() + " -auto-orient -depth 8 rgba:" + raw.string()).status, 0);
            const std::vector<std::uint8_t> rgba = readFileBytes(raw.string());
            const PictureEntry& wanted = pictureNamed(name);
            // Four bytes per pixel, so a 2×3 picture must convert to exactly 24 bytes.
            ASSERT_EQ(rgba.size(), static_cast<std::size_t>(wanted.width) * wanted.height * 4);
            const Picture picture = loadPicture(name);
            ASSERT_TRUE(picture.loaded());
            // Blue-first 32-bit pixels have bytes 0 and 2 swapped before comparing; 24-bit pixels
            // are already red-first.
            const bool blueFirst = wanted.kind == resources::TgaKind::bgra32;
            int differing = 0;
            for (int y = 0; y < wanted.height; ++y)
                for (int x = 0; x < wanted.width; ++x) {
                    const std::uint8_t* expected
                        = &rgba[(static_cast<std::size_t>(y) * wanted.width + x) * 4];
                    const std::uint8_t* got = picture.pixel(x, y);
                    const int red = blueFirst ? got[2] : got[0];
                    const int blue = blueFirst ? got[0] : got[2];
                    differing += red != expected[0] || got[1] != expected[1] || blue != expected[2]
                        || got[3] != expected[3];
                }
            // Every byte of every pixel must match the independent reader.
            EXPECT_EQ(differing, 0);
        }
    }

} // namespace
} // namespace content_test
