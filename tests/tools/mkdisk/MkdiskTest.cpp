// Black-box runs of the mkdisk tool: round trips, listings and refusals.
#include "resources/DataArchive.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// The exit status, or -1 when the process did not end through exit (killed by a signal, say), so
// such a run matches neither 0 nor 1; out and err hold what the run wrote to out.txt and err.txt.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Each test works in its own folder, mkdisk-work/<test name>, relative to the test's current
// folder, which SetUp empties first so leftovers from an earlier run cannot pass a check.
class Mkdisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::path("mkdisk-work") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // remove_all before create_directories gives an empty folder even when a previous run of
        // the same test failed half way.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }

    fs::path at(const std::string& name) const { return directory / name; }

    void write(const std::string& name, const Bytes& bytes) const
    {
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before mkdisk is started.
        std::ofstream(at(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    static Bytes read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that does not exist reads as empty bytes, so a missing out.txt or output shows up
        // as a content mismatch rather than a crash.
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Runs mkdisk with the arguments (shell-quoted here) inside the work
    // folder, after the shell commands in `before` (limits, say).
    RunResult run(const std::vector<std::string>& arguments, const std::string& before = "") const
    {
        // The tool path is made absolute here, in the test's own folder, because the shell runs it
        // after cd into the work folder.
        std::string command
            = "cd '" + directory.string() + "' && " + before + "'" + fs::absolute(MKDISK_PATH).string() + "'";
        for (const std::string& argument : arguments) {
            // Each argument is single-quoted; an embedded quote becomes '\'' (close, escaped
            // quote, reopen), so it's turns into 'it'\''s' and the shell passes every byte through
            // unchanged.
            std::string quoted = "'";
            for (char c : argument)
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += " " + quoted + "'";
        }
        // The redirections are relative to the work folder after cd, which is why the files are
        // read back through at().
        command += " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        RunResult result { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {} };
        const Bytes out = read(at("out.txt"));
        const Bytes err = read(at("err.txt"));
        result.out.assign(out.begin(), out.end());
        result.err.assign(err.begin(), err.end());
        return result;
    }

    fs::path directory;
};

// No temporary file (mkdisk's are hidden ones) is left in `folder`.
void expectNoTemporaryFiles(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(Mkdisk, PackListUnpackRoundTripByteForByte)
{
    const std::vector<std::pair<std::string, Bytes>> files = {
        { "noise.bin", fixtures::randomBytes(200000, 7) },
        { "empty", {} },
        { "text with spaces.txt", fixtures::bytesOf("hello\n") },
        { "\xC5ngel.mod", fixtures::randomBytes(33, 8) },
    };
    for (const auto& [name, bytes] : files)
        write(name, bytes);
    // The same files are packed twice, once in the default mode and once with --plain; the second
    // pass overwrites disk.bin.
    for (const char* variant : { "packed", "plain" }) {
        const bool plain = std::string_view(variant) == "plain";
        std::vector<std::string> arguments = { "pack", "disk.bin" };
        if (plain)
            arguments.push_back("--plain");
        for (const auto& file : files)
            arguments.push_back(file.first);
        // NAME=FILE stores the file under another name: here the empty file again, listed and
        // unpacked as renamed.
        arguments.push_back("renamed=empty");
        ASSERT_EQ(run(arguments).status, 0) << variant;

        const RunResult listing = run({ "list", "disk.bin" });
        EXPECT_EQ(listing.status, 0) << variant;
        // One line per entry, name and size separated by a tab, in the order the arguments gave
        // them.
        EXPECT_EQ(listing.out,
            "noise.bin\t200000\nempty\t0\ntext with spaces.txt\t6\n\xC5ngel.mod\t33\nrenamed\t0\n")
            << variant;

        // Clearing out makes the second pass prove its own unpack rather than finding the first
        // pass's files.
        fs::remove_all(at("out"));
        ASSERT_EQ(run({ "unpack", "disk.bin", "out" }).status, 0) << variant;
        for (const auto& [name, bytes] : files)
            EXPECT_EQ(read(at("out") / name), bytes) << variant << " " << name;
        EXPECT_TRUE(fs::exists(at("out") / "renamed"));

        // The program's reader sees the same entries.
        resources::DataArchive archive;
        // The mode passed to the reader must match how the disk was packed, plain with --plain and
        // packed otherwise.
        ASSERT_EQ(archive.open(at("disk.bin").c_str(),
                      plain ? resources::ArchiveMode::plain : resources::ArchiveMode::packed),
            resources::ArchiveOpenResult::opened);
        // The entry was stored as noise.bin but is asked for in upper case; the test expects the
        // reader to find it and return its exact bytes.
        EXPECT_EQ(archive.readEntry("NOISE.BIN"), files[0].second);
    }
}

// what labels the failure message; errorPart is a piece of text that must appear somewhere in
// stderr.
struct RefusalCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* errorPart;
};

TEST_F(Mkdisk, RefusesBadInputWithoutTouchingTheOutput)
{
    write("a", fixtures::bytesOf("a"));
    const Bytes previous = fixtures::bytesOf("previous disk");
    // One byte over the 255-byte limit that the next test accepts.
    const std::string longName(256, 'x');
    const RefusalCase cases[] = {
        { "missing input", { "pack", "disk.bin", "a", "nothing-here" }, "nothing-here" },
        { "input is a folder", { "pack", "disk.bin", "." }, "not a readable file" },
        { "empty name", { "pack", "disk.bin", "=a" }, "empty entry name" },
        { "line feed in name", { "pack", "disk.bin", "x\ny=a" }, "cannot carry" },
        { "0xFF in name", { "pack", "disk.bin", "x\xFFy=a" }, "cannot carry" },
        { "name of 256 bytes", { "pack", "disk.bin", longName + "=a" }, "longer than 255" },
        { "no output", { "pack" }, "OUTPUT" },
        { "unknown command", { "frobnicate" }, "unknown command" },
        { "list of a non-disk", { "list", "a" }, "not a disk" },
        { "list without a disk", { "list" }, "DISK" },
    };
    for (const RefusalCase& c : cases) {
        // disk.bin is rewritten before every case, so a case that touched the output is caught on
        // its own rather than by a later one.
        write("disk.bin", previous);
        const RunResult result = run(c.arguments);
        EXPECT_NE(result.status, 0) << c.what;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(read(at("disk.bin")), previous) << c.what;
    }
    // mkdisk's temporary files are hidden ones, so any name starting with a dot left here means a
    // refused run did not clean up.
    expectNoTemporaryFiles(directory);
}

TEST_F(Mkdisk, NameOf255BytesIsAcceptedAndUnpacked)
{
    write("a", fixtures::bytesOf("a"));
    const std::string name(255, 'y'); // as long as a file name may be
    ASSERT_EQ(run({ "pack", "disk.bin", name + "=a" }).status, 0);
    EXPECT_EQ(run({ "list", "disk.bin" }).out, name + "\t1\n");
    const RunResult unpacked = run({ "unpack", "disk.bin", "out" });
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(read(at("out") / name), fixtures::bytesOf("a"));
    // Unpacking a 255-byte name must not leave a hidden temporary file behind in out.
    expectNoTemporaryFiles(at("out"));
}

// A file size limit stands for a full disk: writes past it fail (the signal
// it would send is ignored). The output keeps its old contents.
TEST_F(Mkdisk, PackOntoAFullDiskLeavesTheOldDiskAndNoPartialFile)
{
    write("big", fixtures::randomBytes(64 * 1024, 7));
    const Bytes previous = fixtures::bytesOf("previous disk");
    write("disk.bin", previous);
    // trap '' XFSZ makes the shell ignore the signal, and an ignored signal stays ignored in the
    // mkdisk it starts, so a write past the limit returns an error instead of killing the process;
    // ulimit -f 8 sets a file size limit far below the 64 KiB input.
    const RunResult result = run({ "pack", "disk.bin", "big" }, "trap '' XFSZ; ulimit -f 8; ");
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
    EXPECT_EQ(read(at("disk.bin")), previous);
    expectNoTemporaryFiles(directory);
}

// Unpacking onto a 32 KiB file system: the entry that fits is written, the
// one that does not is not there at all.
TEST_F(Mkdisk, UnpackOntoAFullFileSystemLeavesNoPartialFile)
{
    // unshare -rm needs user and mount namespaces; where the system refuses them the test is
    // skipped rather than failed.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP()
            << "no private mount namespace here (unshare -rm refused): cannot mount a tiny file system";
    // At 32 KiB the file system can hold the small entry but never the 64 KiB one.
    write("disk.bin",
        fixtures::archiveOf(
            { { "small", fixtures::bytesOf("fits") }, { "big", fixtures::randomBytes(64 * 1024, 8) } }));
    fs::create_directories(at("out"));
    // The tiny file system lives in a private mount namespace and goes with
    // it, so its listing is taken inside.
    const std::string command = "cd '" + directory.string() + "' && unshare -rm sh -c '"
        + "mount -t tmpfs -o size=32k tmpfs out && \"$0\" unpack disk.bin out 2>err.txt; status=$?; "
        + "ls -A out >listing.txt; exit $status' '" + fs::absolute(MKDISK_PATH).string() + "'";
    // "$0" inside the script is the mkdisk path given after it; status=$? keeps mkdisk's own exit
    // status across the ls, and ls -A also lists hidden files, so a temporary file would show up
    // in listing.txt.
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    const Bytes err = read(at("err.txt"));
    EXPECT_NE(std::string(err.begin(), err.end()).find("cannot write"), std::string::npos);
    const Bytes listing = read(at("listing.txt"));
    EXPECT_EQ(std::string(listing.begin(), listing.end()), "small\n");
}

TEST_F(Mkdisk, WarnsWhenAnEarlierNameShadowsALaterOne)
{
    write("a", fixtures::bytesOf("a"));
    // BOT1.TGA.old given before bot1.tga must give a warning; the same two names in the other
    // order must give an empty stderr.
    const RunResult shadowed = run({ "pack", "disk.bin", "BOT1.TGA.old=a", "bot1.tga=a" });
    EXPECT_EQ(shadowed.status, 0);
    EXPECT_NE(shadowed.err.find("warning"), std::string::npos);
    const RunResult ordered = run({ "pack", "disk.bin", "bot1.tga=a", "BOT1.TGA.old=a" });
    EXPECT_EQ(ordered.status, 0);
    EXPECT_EQ(ordered.err, "");
}

TEST_F(Mkdisk, UnpackRefusesNamesThatLeaveTheFolder)
{
    // Each disk holds a harmless entry before the bad one; fine must be missing afterwards, so
    // names are checked before anything is written.
    for (const char* name : { "../escape", "a/b", "..", "." }) {
        write("disk.bin",
            fixtures::archiveOf({ { "fine", fixtures::bytesOf("ok") }, { name, fixtures::bytesOf("x") } }));
        fs::remove_all(at("out"));
        const RunResult result = run({ "unpack", "disk.bin", "out" });
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.err.find("refusing"), std::string::npos) << name;
        EXPECT_FALSE(fs::exists(at("out") / "fine")) << name;
    }
    EXPECT_FALSE(fs::exists(directory.parent_path() / "escape"));
}

TEST_F(Mkdisk, ListReportsADamagedDisk)
{
    // A header announcing two entries, then both; cutting the last 4 bytes leaves the second
    // entry's 10 data bytes short, and the message counts entries from 1.
    Bytes archive = fixtures::rawArchiveHeader(2);
    fixtures::appendRawEntry(archive, "whole", fixtures::bytesOf("12"));
    fixtures::appendRawEntry(archive, "cut", fixtures::bytesOf("0123456789"));
    archive.resize(archive.size() - 4);
    write("disk.bin", archive);
    const RunResult result = run({ "list", "disk.bin" });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("entry 2 runs past the end"), std::string::npos) << result.err;
}

} // namespace
