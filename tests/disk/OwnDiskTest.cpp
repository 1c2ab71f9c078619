// The program's side of a disk of one's own: its "disk.ini" read at start-up,
// the table and scroll text that replace the built-in ones, hostile entries
// refused with one message, and black-box runs of the program.
#include "app/OwnDisk.h"
#include "OwnDiskFiles.h"
#include "platform/MessageBox.h"
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace disktest {
namespace {
    namespace fs = std::filesystem;
    using Boxes = std::vector<std::pair<std::string, std::string>>; // text, caption

    // Each test reads an own disk from an archive built in memory, with every message box caught
    // in `boxes` instead of shown, so a test can check how many messages a read gave and what they
    // said.
    class OwnDiskRead : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ::unsetenv("MUSICDISK_MESSAGEBOX");
            platform::setMessageBoxPresenter([this](std::string_view text, std::string_view caption) {
                boxes.emplace_back(text, caption);
            });
        }
        // The presenter's lambda captures this fixture, so it is removed before the fixture and
        // its `boxes` go away.
        void TearDown() override { platform::setMessageBoxPresenter(nullptr); }

        // Builds a plain archive from `entries`, opens it and returns what readOwnDisk makes of
        // it, leaving the parsed result in `disk`.
        app::OwnDiskRead read(const std::vector<resources::ArchiveEntry>& entries)
        {
            archiveBytes = resources::buildArchive(entries);
            // Resets `disk` on every call: the hostile-case loop reads many archives with one
            // fixture, and the row count it checks would otherwise carry over from an earlier
            // case.
            disk = app::OwnDisk {};
            // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
            // functions returning void.
            EXPECT_EQ(archive.openBytes(archiveBytes, resources::ArchiveMode::plain),
                resources::ArchiveOpenResult::opened);
            return app::readOwnDisk(archive, disk);
        }

        Bytes archiveBytes;
        resources::DataArchive archive;
        app::OwnDisk disk;
        Boxes boxes;
    };

    // An end-to-end check: mkdisk builds a packed disk from a folder and a disk.ini, and the
    // program's reader gets back the same rows, entry bytes and scroll text.
    TEST_F(OwnDiskRead, ADiskMadeByMkdiskGivesItsManifestsRows)
    {
        const fs::path folder = freshTestFolder();
        writeFile(folder / "base.bin", baseDisk());
        writeFile(folder / "m/one.xm", module(".xm", 1));
        writeFile(folder / "m/two.s3m", module(".s3m", 3));
        writeFile(folder / "m/three.mod", module(".mod", 5));
        writeFile(folder / "words.txt", bytesOf("first line\nsecond line\n"));
        writeFile(folder / "disk.ini",
            bytesOf("[disk]\nscroll = words.txt\n[tunes]\nm/one.xm = Ann | One\nm/two.s3m = Bo | Two | mono\n"
                    "m/three.mod = Cy | Three\n"));
        const RunResult built
            = runIn(folder, MKDISK_PATH, { "build", "disk.ini", "my.bin", "--base", "base.bin" });
        // The tool's standard error is printed if it fails, since a bad build makes every later
        // check meaningless.
        ASSERT_EQ(built.status, 0) << built.err;

        // mkdisk's output is opened as packed, whereas the fixture's own archives are plain.
        ASSERT_EQ(archive.open((folder / "my.bin").c_str(), resources::ArchiveMode::packed),
            resources::ArchiveOpenResult::opened);
        ASSERT_EQ(app::readOwnDisk(archive, disk), app::OwnDiskRead::read);
        ASSERT_NE(disk.tunes, nullptr);
        const music::TuneRows rows = disk.tunes->rows();
        ASSERT_EQ(rows.size(), 3u);
        // The "m/" folder is dropped from each entry name, and the mono flag reads back as 64
        // while rows without a flag read back as 0.
        const std::tuple<const char*, const char*, const char*, std::uint32_t> expected[] = {
            { "one.xm", "Ann", "One", 0 },
            { "two.s3m", "Bo", "Two", 64 },
            { "three.mod", "Cy", "Three", 0 },
        };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_STREQ(rows[i].fileName, std::get<0>(expected[i]));
            EXPECT_STREQ(rows[i].composer, std::get<1>(expected[i]));
            EXPECT_STREQ(rows[i].title, std::get<2>(expected[i]));
            EXPECT_EQ(rows[i].flags, std::get<3>(expected[i]));
            // Each row's entry must hold exactly the bytes of the module file it was built from;
            // the conditional picks that file by row index.
            EXPECT_EQ(archive.readEntry(rows[i].fileName),
                readFile(folder / "m"
                    / (i == 0        ? "one.xm"
                            : i == 1 ? "two.s3m"
                                     : "three.mod")));
        }
        ASSERT_TRUE(disk.scrollText.has_value());
        // "first line\nsecond line\n" becomes "first line second line" plus a terminating zero:
        // the line break between the lines is turned into a space and the last one is dropped.
        EXPECT_EQ(*disk.scrollText, bytesOf(std::string("first line second line") + '\0'));
        EXPECT_TRUE(boxes.empty());
    }

    // A disk without disk.ini is a normal disk: absent, with neither the built-in table nor the
    // scroll text replaced, and no message.
    TEST_F(OwnDiskRead, WithoutDiskIniNothingChangesAndNothingIsSaid)
    {
        EXPECT_EQ(read({ { "main.tga", bytesOf("x") }, { "a.xm", bytesOf("y") } }), app::OwnDiskRead::absent);
        EXPECT_EQ(disk.tunes, nullptr);
        EXPECT_FALSE(disk.scrollText.has_value());
        EXPECT_TRUE(boxes.empty());
    }

    // An entry source whose every read fails its check, as a damaged disk's does.
    class DamagedSource : public resources::EntrySource {
    public:
        // Every read fails and names its problem; the test expects that text quoted after "damaged
        // on the disk: ".
        bool readEntryData(
            const resources::IndexedEntry&, std::vector<std::uint8_t>&, std::string& problem) override
        {
            problem = "its check value differs";
            return false;
        }
    };

    // An unreadable disk.ini must be refused with one message, not treated as absent, which would
    // silently fall back to the built-in table.
    TEST_F(OwnDiskRead, ADamagedDiskIniIsReportedOnceAndRefusedNotTakenForMissing)
    {
        ASSERT_EQ(archive.openSource({ { "disk.ini", 10, true, 0 } }, std::make_unique<DamagedSource>()),
            resources::ArchiveOpenResult::opened);
        EXPECT_EQ(app::readOwnDisk(archive, disk), app::OwnDiskRead::refused);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, "disk.ini: damaged on the disk: its check value differs");
        EXPECT_EQ(disk.tunes, nullptr);
    }

    // 9000 bytes of text are cut to 8111: 8110 of the 'a's and the terminating zero checked below.
    TEST_F(OwnDiskRead, TheScrollTextKeepsTheBlocksLimit)
    {
        const std::string longText(9000, 'a');
        ASSERT_EQ(read({ { "disk.ini", bytesOf("[disk]\nscroll = s\n[tunes]\na.xm = A | B\n") },
                      { "s", bytesOf(longText) } }),
            app::OwnDiskRead::read);
        ASSERT_TRUE(disk.scrollText.has_value());
        EXPECT_EQ(disk.scrollText->size(), 8111u);
        EXPECT_EQ(disk.scrollText->back(), 0);
    }

    // One hostile disk.ini and what reading it must give.
    struct HostileCase {
        const char* label;
        std::vector<resources::ArchiveEntry> entries;
        app::OwnDiskRead result;
        const char* box; // the start of the one message's text, or null for none
        // Defaults to 0 so refused cases need not state it.
        std::size_t rows = 0;
    };

    TEST_F(OwnDiskRead, HostileEntriesGiveOneClearMessageOrSafeRows)
    {
        std::string tenThousand = "[tunes]\n";
        for (int i = 0; i < 10000; ++i)
            tenThousand += "t" + std::to_string(i) + ".xm = A | B\n";
        Bytes garbage;
        for (int i = 0; i < 5000; ++i)
            garbage.push_back(static_cast<std::uint8_t>(i * 131 + 7));
        const HostileCase cases[] = {
            { "entry names that leave the folder",
                { { "disk.ini", bytesOf("[tunes]\n../../x.xm = ../.. | a/b\n/etc/passwd = / | .\n") } },
                app::OwnDiskRead::read, nullptr, 2 },
            { "10,000 rows", { { "disk.ini", bytesOf(tenThousand) } }, app::OwnDiskRead::refused,
                "line 1001: more than 999 tunes" },
            { "missing module entries play as missing",
                { { "disk.ini", bytesOf("[tunes]\ngone.xm = A | B\n") } }, app::OwnDiskRead::read, nullptr,
                1 },
            { "missing scroll entry",
                { { "disk.ini", bytesOf("[disk]\nscroll = gone.txt\n[tunes]\na.xm = A | B\n") } },
                app::OwnDiskRead::refused, "line 2: no entry \"gone.txt\" on this disk" },
            { "binary garbage", { { "disk.ini", garbage } }, app::OwnDiskRead::refused, "line 1: " },
            { "zero bytes", { { "disk.ini", Bytes(64, 0) } }, app::OwnDiskRead::refused,
                "line 1: a zero byte: this is not a text file" },
            { "empty entry", { { "disk.ini", {} } }, app::OwnDiskRead::refused,
                "no tunes: a disk needs 1 to 999 rows under [tunes]" },
            { "unknown flag", { { "disk.ini", bytesOf("[tunes]\na.xm = A | B\nb.xm = C | D | loud\n") } },
                app::OwnDiskRead::refused, "line 3: unknown flag \"loud\" (known: mono)" },
            { "a line too long", { { "disk.ini", bytesOf("[tunes]\na.xm = A | " + std::string(2000, 'b')) } },
                app::OwnDiskRead::refused, "line 2: line longer than 1024 bytes" },
            { "a source manifest's setting",
                { { "disk.ini", bytesOf("[disk]\nchiptune = x.thx\n[tunes]\na.xm = A | B\n") } },
                app::OwnDiskRead::refused,
                "line 2: chiptune belongs in mkdisk's manifest; a disk holds it under its own entry name" },
        };
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(c.label);
            // Cleared per case so each case counts only its own messages.
            boxes.clear();
            EXPECT_EQ(read(c.entries), c.result);
            if (c.box == nullptr) {
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                // rfind from position 0 only matches at the start, so this is a starts-with check.
                EXPECT_EQ(boxes[0].first.rfind(c.box, 0), 0u) << boxes[0].first;
                EXPECT_EQ(boxes[0].second, "disk.ini");
            }
            // A disk with no table counts as zero rows.
            EXPECT_EQ(disk.tunes == nullptr ? 0 : disk.tunes->rows().size(), c.rows);
        }
    }

    // The whole program on a disk with a faulty disk.ini: the message, then
    // status 1, before any window is made (so no display is needed).
    TEST(OwnDiskProgram, AFaultyDiskIniEndsTheProgramWithStatusOne)
    {
        const fs::path folder = freshTestFolder();
        std::vector<resources::ArchiveEntry> entries;
        // One TGA for each picture in resources::diskPictures, so the pictures are present and the
        // run's only fault is disk.ini's third line.
        for (const resources::DiskPicture& picture : resources::diskPictures)
            entries.push_back({ picture.name, tgaPictureFor(picture) });
        entries.push_back({ "disk.ini", bytesOf("[tunes]\na.xm = A | B\nb.xm = C | D | stereo\n") });
        writeFile(folder / "data.bin", packedDisk(entries));
        const RunResult result
            = runIn(folder, MUSICDISK_PATH, {}, "DISPLAY= MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "disk.ini: line 3: unknown flag \"stereo\" (known: mono)\n");
    }

} // namespace
} // namespace disktest
