// Tune extraction: file names, contents, replacing, skipping, a full disk,
// and the one message after an extraction that did not write every tune.
#include "music/TuneExtraction.h"
#include "PlaybackFixture.h"

#include "resources/ArchiveWriter.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace music {
namespace {
    using musictest::MockSoundLibrary;
    using testing::InSequence;
    using testing::StrictMock;
    namespace fs = std::filesystem;

    // The cases fix the order of the rule: a last character of "d" gives ".mod", else a "3" just
    // before the last character gives ".s3m", else a last "t" gives ".it", else ".xm". Case is
    // ignored, and an empty name falls through to ".xm".
    TEST(ExtensionFor, LastTwoCharactersDecide)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "song.xm", ".xm" },
            { "SONG.XM", ".xm" },
            { "song.it", ".it" },
            { "song.IT", ".it" },
            { "song.mod", ".mod" },
            { "song.MOD", ".mod" },
            { "song.s3m", ".s3m" },
            { "SONG.S3M", ".s3m" },
            { "x3d", ".mod" }, // "d" wins over a "3" before it
            { "x3D", ".mod" },
            { "x3t", ".s3m" }, // "3" wins over a "t" after it
            { "t", ".it" },
            { "d", ".mod" },
            { "", ".xm" },
            { "noextension", ".xm" },
        };
        // The name is streamed into the failure message, so a failing case shows which input
        // broke.
        for (const auto& [name, extension] : cases)
            EXPECT_STREQ(extensionFor(name), extension) << '"' << name << '"';
    }

    // Builds the path extraction should produce for a row of the tune table: "elite/<composer> -
    // <title>" plus the extension chosen from the row's own file name. The row must be within the
    // table.
    std::string extractedPath(int row)
    {
        const TuneEntry& entry = tuneTable()[static_cast<std::size_t>(row)];
        return std::string("elite/") + entry.composer + " - " + entry.title + extensionFor(entry.fileName);
    }

    // Reads a whole file as bytes. A file that cannot be opened gives an empty vector, so missing
    // files compare unequal to any non-empty tune.
    std::vector<std::uint8_t> fileBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // Counts only the direct entries of the directory, not recursively. A stray temporary file
    // would raise the count, which is what several tests rely on.
    std::size_t entriesIn(const std::string& directory)
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
    }

    // Each test runs inside its own scratch directory named after the test. Relative paths such as
    // "elite" therefore land there and never touch another test's files.
    class Extraction : public musictest::PlaybackFixture {
    protected:
        void SetUp() override
        {
            // The base fixture is set up before the working directory changes, and TearDown undoes
            // the two steps in reverse order.
            PlaybackFixture::SetUp();
            previousDirectory_ = fs::current_path();
            fs::current_path(musictest::makeScratchDirectory(
                testing::UnitTest::GetInstance()->current_test_info()->name()));
        }
        void TearDown() override
        {
            fs::current_path(previousDirectory_);
            PlaybackFixture::TearDown();
        }

        // The StrictMock fails the test on any library call without an EXPECT_CALL, so each test
        // states every BASS call it allows.
        StrictMock<MockSoundLibrary> library;
        PlaybackHost host;
        // Members are built in declaration order, so library and host already exist when playback
        // takes them.
        Playback playback { state, archive, host, library };

    private:
        fs::path previousDirectory_;
    };

    TEST_F(Extraction, WritesEveryTuneAndReplacesThemOnASecondRun)
    {
        openDisk();
        // A module is marked loaded with handle 4, so the first run must free exactly that handle.
        state.moduleLoaded = true;
        state.moduleHandle = 4;
        {
            // The first run must stop twice and then free handle 4, in that order. The last stop
            // belongs to the second run.
            InSequence order;
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_MusicFree(4));
            EXPECT_CALL(library, BASS_Stop()); // the second run holds no module
        }
        extractTunes(playback);
        EXPECT_FALSE(state.moduleLoaded);
        // 35 entries means one file per row: no two rows produced the same name.
        EXPECT_EQ(entriesIn("elite"), 35u);
        for (int row = 0; row < tuneCount; ++row)
            EXPECT_EQ(fileBytes(extractedPath(row)), musictest::tuneBytes(row)) << extractedPath(row);
        EXPECT_TRUE(fs::exists("elite/Skarv - Paper Boat.mod"));
        EXPECT_TRUE(fs::exists("elite/Skarv - Ice Machine.s3m"));

        // Row 5 is damaged and row 9 deleted, so the second run must both overwrite a wrong file
        // and recreate a missing one.
        std::ofstream(extractedPath(5), std::ios::trunc) << "damaged";
        fs::remove(extractedPath(9));
        extractTunes(playback);
        EXPECT_EQ(entriesIn("elite"), 35u);
        for (int row = 0; row < tuneCount; ++row)
            EXPECT_EQ(fileBytes(extractedPath(row)), musictest::tuneBytes(row)) << extractedPath(row);
        // No message box appears on either run, since every tune was written.
        EXPECT_TRUE(boxes.empty());
    }

    TEST_F(Extraction, SkipsRowsItCannotWriteAndGoesOn)
    {
        // Row 12 is left off the disk, so its tune cannot be found.
        openDisk({ 12 });
        EXPECT_CALL(library, BASS_Stop());
        // A directory where row 7's file belongs: that write fails, the rest go on.
        fs::create_directories(extractedPath(7));
        extractTunes(playback);
        for (int row = 0; row < tuneCount; ++row) {
            SCOPED_TRACE(row);
            if (row == 7)
                EXPECT_TRUE(fs::is_directory(extractedPath(row)));
            else if (row == 12)
                EXPECT_FALSE(fs::exists(extractedPath(row)));
            else
                EXPECT_EQ(fileBytes(extractedPath(row)), musictest::tuneBytes(row));
        }
        // The 34 entries are the 33 written files plus row 7's directory. Row 12 leaves nothing.
        EXPECT_EQ(entriesIn("elite"), 34u) << "no half-written files are left behind";
        // One box after the extraction: the count and the first failure's reason.
        ASSERT_EQ(boxes.size(), 1u);
        // Row 7 fails before row 12, so it is named as the first missing one. The reason is the
        // system's text for writing over a directory.
        EXPECT_EQ(boxes[0].first,
            "33 of 35 tunes written to \"elite\"; the first one missing: " + extractedPath(7)
                + ": cannot write: Is a directory");
        EXPECT_EQ(boxes[0].second, "extraction incomplete");
    }

    // A name as long as a file name may be (255 bytes) is written too: the new
    // file is made under a short name of its own, then renamed.
    TEST_F(Extraction, NameOf255BytesIsWritten)
    {
        // One row replaces the table. Its length adds up as 100 + 3 (" - ") + title + extension =
        // 255; with ".xm" the title is 149 bytes. The rows and strings must outlive extractTunes.
        openDisk();
        const std::string extension = extensionFor(tuneTable()[0].fileName);
        const std::string composer(100, 'c');
        const std::string title(255 - composer.size() - 3 - extension.size(), 't');
        const TuneEntry rows[] = { { tuneTable()[0].fileName, composer.c_str(), title.c_str(), 0 } };
        state.tunes = rows;
        EXPECT_CALL(library, BASS_Stop());
        extractTunes(playback);
        const std::string name = composer + " - " + title + extension;
        ASSERT_EQ(name.size(), 255u);
        EXPECT_EQ(fileBytes("elite/" + name), musictest::tuneBytes(0));
        // Only one entry remains, so the short name used while writing is gone after the rename.
        EXPECT_EQ(entriesIn("elite"), 1u);
    }

    // Rows the file system could not tell apart: a name too long for it, and
    // two rows of one composer, title and module type. Each gets a file.
    TEST_F(Extraction, LongAndRepeatedNamesEachGetAFileOfTheirOwn)
    {
        openDisk();
        // A 300-byte title pushes the name past 255 bytes.
        const std::string title(300, 't');
        const TuneEntry rows[] = {
            { tuneTable()[0].fileName, "Me", title.c_str(), 0 },
            { tuneTable()[2].fileName, "Me", "Same", 0 },
            { tuneTable()[3].fileName, "Me", "Same", 0 },
        };
        // The two "Same" rows must share an extension, or their names would not collide.
        ASSERT_STREQ(extensionFor(rows[1].fileName), extensionFor(rows[2].fileName));
        const std::string extension = extensionFor(rows[1].fileName);
        state.tunes = rows;
        EXPECT_CALL(library, BASS_Stop());
        const ExtractionResult result = extractTunes(playback);
        EXPECT_EQ(result.written, 3);
        // An empty firstFailure means every row was written.
        EXPECT_EQ(result.firstFailure, "");
        EXPECT_TRUE(boxes.empty());
        // The long name keeps "Me - " (5 bytes) and the extension, and the title is cut to fill
        // 255 bytes; with ".xm" that is 247 "t"s.
        const std::string longName = "Me - "
            + title.substr(0, 255 - 5 - std::strlen(extensionFor(rows[0].fileName)))
            + extensionFor(rows[0].fileName);
        ASSERT_EQ(longName.size(), 255u);
        EXPECT_EQ(fileBytes("elite/" + longName), musictest::tuneBytes(0));
        // The first of the repeated rows keeps the plain name, and the second gets " (2)" before
        // the extension.
        EXPECT_EQ(fileBytes("elite/Me - Same" + extension), musictest::tuneBytes(2));
        EXPECT_EQ(fileBytes("elite/Me - Same (2)" + extension), musictest::tuneBytes(3));
        EXPECT_EQ(entriesIn("elite"), 3u);
    }

    // A row may name its entry by a prefix (the lookup's loose rule): the file
    // is named after the entry found, which is what it holds.
    TEST_F(Extraction, TheExtensionComesFromTheEntryTheLookupFinds)
    {
        openDisk();
        const std::string entry = tuneTable()[5].fileName;
        ASSERT_STREQ(extensionFor(entry), ".mod");
        // Dropping the last character makes the name end in "o", which extensionFor maps to ".xm".
        const std::string prefix = entry.substr(0, entry.size() - 1);
        ASSERT_STREQ(extensionFor(prefix), ".xm");
        const TuneEntry rows[] = { { prefix.c_str(), "Me", "Boat", 0 } };
        state.tunes = rows;
        EXPECT_CALL(library, BASS_Stop());
        EXPECT_EQ(extractTunes(playback).written, 1);
        // The file is named ".mod" after the entry that was found, not ".xm" after the row's
        // prefix.
        EXPECT_EQ(fileBytes("elite/Me - Boat.mod"), musictest::tuneBytes(5));
        EXPECT_EQ(entriesIn("elite"), 1u);
    }

    // Modules opened from their files may be of any format the sound library
    // reads; their entries carry the format's own extension, which the files
    // keep. Rows of a disk's four formats are named by the usual rule.
    TEST_F(Extraction, OpenedModulesKeepTheirOwnFormatsExtension)
    {
        const std::vector<std::uint8_t> bytes = { 1, 2, 3 };
        std::vector<resources::ArchiveEntry> entries
            = { { "tune001.669", bytes }, { "tune002.MPTM", bytes }, { "tune003.it", bytes } };
        ASSERT_EQ(archive.openEntries(std::move(entries)), resources::ArchiveOpenResult::opened);
        // The rows flagged musicAnyFormat keep their entry's own extension. The second row spells
        // "MPTM" in lower case, still finds the entry, and its file ends in ".mptm". The last row,
        // unflagged, follows the usual rule.
        const TuneEntry rows[] = {
            { "tune001.669", "A", "One", musicAnyFormat },
            { "tune002.mptm", "A", "Two", musicAnyFormat },
            { "tune003.it", "A", "Three", 0 },
        };
        state.tunes = rows;
        EXPECT_CALL(library, BASS_Stop());
        EXPECT_EQ(extractTunes(playback).written, 3);
        for (const char* name : { "elite/A - One.669", "elite/A - Two.mptm", "elite/A - Three.it" })
            EXPECT_EQ(fileBytes(name), bytes) << name;
    }

    // Names from a disk of one's own: nothing is written outside "elite".
    TEST_F(Extraction, HostileNamesStayInsideElite)
    {
        openDisk();
        const TuneEntry rows[] = {
            { tuneTable()[0].fileName, "..", "..", 0 },
            { tuneTable()[1].fileName, "../../escape", "x", 0 },
            { tuneTable()[2].fileName, "/tmp", "/abs", 0 },
            { tuneTable()[3].fileName, "sub/dir", "../up", 0 },
        };
        state.tunes = rows;
        EXPECT_CALL(library, BASS_Stop());
        // Running from "inner" means any escape through ".." would land in the scratch directory
        // and show up in the recursive listing.
        fs::create_directories("inner");
        fs::current_path("inner");
        extractTunes(playback);
        fs::current_path("..");
        std::vector<std::string> written;
        for (const auto& item : fs::recursive_directory_iterator("."))
            written.push_back(item.path().string());
        std::sort(written.begin(), written.end());
        // Each "/" in a name became "_". A bare ".." stays as plain text in the file name, so ".."
        // and ".." give ".. - ..." plus ".xm".
        const std::vector<std::string> expected = {
            "./inner",
            "./inner/elite",
            "./inner/elite/.. - ...xm",
            "./inner/elite/.._.._escape - x.it",
            "./inner/elite/_tmp - _abs.xm",
            "./inner/elite/sub_dir - .._up.xm",
        };
        EXPECT_EQ(written, expected);
        EXPECT_EQ(fileBytes("inner/elite/_tmp - _abs.xm"), musictest::tuneBytes(2));
    }

    TEST_F(Extraction, OnAFullDiskEveryFileLeftIsWhole)
    {
        openDisk();
        EXPECT_CALL(library, BASS_Stop());
        // A limit between the tunes' sizes: the smaller half fits, the rest does not.
        std::vector<std::size_t> sizes;
        for (int row = 0; row < tuneCount; ++row)
            sizes.push_back(musictest::tuneBytes(row).size());
        std::vector<std::size_t> sorted = sizes;
        std::sort(sorted.begin(), sorted.end());
        // The limit is the median size, so roughly half the tunes fit. The two asserts make sure
        // at least one fits and at least one does not.
        const std::size_t limit = sorted[sorted.size() / 2];
        ASSERT_LT(sorted.front(), limit);
        ASSERT_GT(sorted.back(), limit);
        {
            // The limit applies only inside this block and is lifted before the files are read
            // back.
            const testsupport::FileSizeLimit full(limit);
            extractTunes(playback);
        }
        std::size_t fitting = 0;
        for (int row = 0; row < tuneCount; ++row) {
            SCOPED_TRACE(row);
            // A tune exactly as large as the limit counts as fitting.
            const bool fits = sizes[static_cast<std::size_t>(row)] <= limit;
            fitting += fits;
            if (fits)
                EXPECT_EQ(fileBytes(extractedPath(row)), musictest::tuneBytes(row));
            else
                EXPECT_FALSE(fs::exists(extractedPath(row)));
        }
        EXPECT_EQ(entriesIn("elite"), fitting) << "no half-written files are left behind";
        ASSERT_EQ(boxes.size(), 1u);
        // Only the start and end of the message are checked, since which row fails first depends
        // on the tunes' sizes.
        EXPECT_TRUE(boxes[0].first.starts_with(std::to_string(fitting)
            + " of 35 tunes written to \"elite\"; "
              "the first one missing: elite/"))
            << boxes[0].first;
        EXPECT_TRUE(boxes[0].first.ends_with(": cannot write: File too large")) << boxes[0].first;
    }

    TEST_F(Extraction, WithoutAnElitePlaceNothingIsWrittenAndNothingBreaks)
    {
        openDisk();
        EXPECT_CALL(library, BASS_Stop());
        // A regular file named "elite" stands where the directory must be made.
        std::ofstream("elite") << "a file, not a directory";
        const ExtractionResult result = extractTunes(playback);
        EXPECT_EQ(fileBytes("elite").size(), 23u);
        EXPECT_EQ(result.written, 0);
        ASSERT_EQ(boxes.size(), 1u);
        // The message reports that nothing was written and gives the system's text for the name
        // already being taken.
        EXPECT_EQ(
            boxes[0].first, "0 of 35 tunes written to \"elite\"; the first one missing: elite: File exists");
    }

    TEST_F(Extraction, ARowMissingFromTheDiskIsCountedAndNamed)
    {
        openDisk({ 3 });
        EXPECT_CALL(library, BASS_Stop());
        const ExtractionResult result = extractTunes(playback);
        EXPECT_EQ(result.written, 34);
        // The failure names the row's table file name, followed by ": not on the disk".
        EXPECT_EQ(result.firstFailure, std::string(tuneTable()[3].fileName) + ": not on the disk");
        ASSERT_EQ(boxes.size(), 1u);
    }

} // namespace
} // namespace music
