// The program on disks it cannot open or unpack: anything but a regular file
// is refused as missing without waiting on it, an unreadable disk names the
// system's reason, and a file size limit below the unpacked disk ends the
// program as a disk that does not unpack.
#include "OwnDiskFiles.h"
#include "resources/PackedDiskWriter.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace disktest {
namespace {
    namespace fs = std::filesystem;

    // No display and no sound: the program ends before it would need either.
    const std::string quietRun
        = "DISPLAY= MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log XDG_DATA_HOME=/nonexistent "
          "XDG_DATA_DIRS=/nonexistent timeout 30";

    struct OddFile {
        const char* what;
        const char* path; // as given on the command line; empty: none, data.bin in the folder
        void (*make)(const fs::path& folder);
        const char* reported; // the path the message names
    };

    TEST(DiskOpening, WhatIsNotARegularFileIsRefusedAsMissingWithoutWaiting)
    {
        const OddFile cases[] = {
            { "a FIFO given as the disk", "pipe",
                [](const fs::path& f) { ::mkfifo((f / "pipe").c_str(), 0644); }, "pipe" },
            { "a FIFO as data.bin in the current folder", "",
                [](const fs::path& f) { ::mkfifo((f / "data.bin").c_str(), 0644); }, "data.bin" },
            { "a folder as data.bin in the current folder", "",
                [](const fs::path& f) { fs::create_directory(f / "data.bin"); }, "data.bin" },
            { "a device given as the disk", "/dev/null", [](const fs::path&) {}, "/dev/null" },
        };
        for (const OddFile& c : cases) {
            const fs::path folder = freshTestFolder();
            c.make(folder);
            const std::vector<std::string> arguments
                = *c.path != '\0' ? std::vector<std::string> { c.path } : std::vector<std::string> {};
            const RunResult result = runIn(folder, MUSICDISK_PATH, arguments, quietRun);
            EXPECT_EQ(result.status, 1) << c.what << "\n" << result.err;
            EXPECT_NE(result.err.find(std::string(c.reported) + " inge hittad"), std::string::npos)
                << c.what << "\n"
                << result.err;
            EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << c.what << "\n"
                                                                                << result.err;
            EXPECT_EQ(result.out, "") << c.what;
        }
    }

    // A folder named on the command line is opened for its modules; one
    // without any plays nothing, which is said as for a file that is no disk.
    TEST(DiskOpening, AFolderGivenIsReadForModules)
    {
        const fs::path folder = freshTestFolder();
        fs::create_directory(folder / "folder");
        const RunResult result = runIn(folder, MUSICDISK_PATH, { "folder" }, quietRun);
        EXPECT_EQ(result.status, 255) << result.err;
        EXPECT_EQ(result.out, "Farlo dansar visst i tanga!\n");
        EXPECT_NE(result.err.find("\"folder\" is neither a music disk"), std::string::npos) << result.err;
    }

    TEST(DiskOpening, AnUnreadableDiskIsReportedWithTheSystemsReason)
    {
        const fs::path folder = freshTestFolder();
        writeFile(folder / "data.bin", baseDisk());
        ::chmod((folder / "data.bin").c_str(), 0);
        std::string run = quietRun;
        if (::geteuid() == 0) {
            // Root reads any file: the program runs as nobody instead.
            if (std::system("command -v setpriv >/dev/null") != 0)
                GTEST_SKIP() << "setpriv (util-linux) is missing: an unreadable file cannot be made for root";
            run = "setpriv --reuid=65534 --regid=65534 --clear-groups env " + quietRun;
        }
        const RunResult result = runIn(folder, MUSICDISK_PATH, { "data.bin" }, run);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("data.bin inge hittad"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("data.bin: Permission denied"), std::string::npos) << result.err;
    }

    TEST(DiskOpening, AFileSizeLimitBelowTheUnpackedDiskEndsItAsADiskThatDoesNotUnpack)
    {
        // A disk without an entry table is unpacked whole into a temporary file,
        // which the limit (16 KiB) cuts short.
        const fs::path folder = freshTestFolder();
        writeFile(folder / "data.bin", packedDisk({ { "big", fixtures::randomBytes(256 * 1024, 3) } }));
        const RunResult result = runIn(folder, MUSICDISK_PATH, { "data.bin" }, "ulimit -f 16 && " + quietRun);
        EXPECT_EQ(result.status, 255) << result.err;
        EXPECT_EQ(result.out, "Farlo dansar visst i tanga!\n");

        // A disk with its table writes nothing, so the limit does not touch it:
        // it ends later, at the missing skin picture.
        writeFile(folder / "table.bin",
            resources::packEntries({ { "big", fixtures::randomBytes(256 * 1024, 3) } }));
        const RunResult table = runIn(folder, MUSICDISK_PATH, { "table.bin" }, "ulimit -f 16 && " + quietRun);
        EXPECT_EQ(table.status, 1) << table.err;
        EXPECT_NE(table.err.find("main.tga"), std::string::npos) << table.err;
    }

} // namespace
} // namespace disktest
