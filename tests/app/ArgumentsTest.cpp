// Black-box runs of musicdisk: its arguments and where it finds its disk.
#include "ProgramRun.h"
#include "resources/ArchiveWriter.h"
#include "support/TestModules.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using programrun::ProgramRun;

namespace {

using programrun::skinTga;
// A good disk reaches the window, which cannot be made without a display.
constexpr const char* reachedWindow = "cannot open display: DISPLAY is not set\n";
constexpr const char* notADisk = "Farlo dansar visst i tanga!\n";

Bytes goodDisk()
{
    return resources::packArchive(resources::buildArchive({ { "main.tga", skinTga(0x40) } }));
}

Bytes badDisk()
{
    return Bytes { 'n', 'o', 't', ' ', 'a', ' ', 'd', 'i', 's', 'k' };
}

std::string missing(const std::string& name)
{
    return "arg,fifllflfflfan!!: " + name + " inge hittad\n";
}

// The message box that names a path that plays nothing.
std::string unplayable(const std::string& path)
{
    return "musicdisk: \"" + path + "\" is neither a music disk, nor a module, nor a folder with modules\n";
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string outStart; // stdout begins with this ("" means stdout is empty)
    std::string errEnd; // stderr ends with this ("" means stderr is empty)
};

// Every case runs in an empty folder whose "elsewhere/" holds a good disk
// (my.bin), a file that is not a disk (bad.bin) and a module (song.xm), and
// whose "mods/" holds two modules and "nothing/" a text; the disk the search finds (for modules) is
// a good one in the data folders.
TEST(Arguments, EachCommandLineEndsAsItShould)
{
    const ArgumentCase cases[] = {
        { "help", { "--help" }, 0, "usage: musicdisk [--new-instance] [PATH]\n", "" },
        { "version", { "--version" }, 0, "musicdisk " MUSICDISK_VERSION "\n", "" },
        { "unknown option", { "--fullscreen" }, 2, "",
            "musicdisk: unknown option \"--fullscreen\" (see musicdisk --help)\n" },
        { "unknown short option", { "-v" }, 2, "",
            "musicdisk: unknown option \"-v\" (see musicdisk --help)\n" },
        { "two disks", { "a.bin", "b.bin" }, 255, notADisk, unplayable("a.bin") },
        { "empty path", { "" }, 2, "", "musicdisk: a path is empty\n" },
        { "disk outside the folder", { "@/elsewhere/my.bin" }, 1, "", reachedWindow },
        { "relative disk path", { "elsewhere/my.bin" }, 1, "", reachedWindow },
        { "new instance", { "--new-instance", "elsewhere/my.bin" }, 1, "", reachedWindow },
        { "not a disk", { "elsewhere/bad.bin" }, 255, notADisk, unplayable("elsewhere/bad.bin") },
        { "missing disk", { "elsewhere/none.bin" }, 1, "", missing("elsewhere/none.bin") },
        { "a folder without modules", { "nothing/" }, 255, notADisk, unplayable("nothing/") },
        { "a module", { "elsewhere/song.xm" }, 1, "", reachedWindow },
        { "a folder of modules", { "mods" }, 1, "", reachedWindow },
        { "modules and folders", { "@/mods", "elsewhere/song.xm", "mods/" }, 1, "", reachedWindow },
        { "a module and a file that is none", { "elsewhere/song.xm", "elsewhere/bad.bin" }, 255, notADisk,
            unplayable("elsewhere/bad.bin") },
        { "path after --", { "--", "-odd.bin" }, 1, "", missing("-odd.bin") },
    };
    for (const ArgumentCase& c : cases) {
        const fs::path folder = programrun::freshFolder(std::string("arguments-") + c.name);
        programrun::writeBytes(folder / "elsewhere" / "my.bin", goodDisk());
        programrun::writeBytes(folder / "elsewhere" / "bad.bin", badDisk());
        programrun::writeBytes(
            folder / "elsewhere" / "song.xm", musictest::makeTestModule(modwriter::ModuleFormat::xm));
        programrun::writeBytes(
            folder / "mods" / "one.it", musictest::makeTestModule(modwriter::ModuleFormat::it));
        programrun::writeBytes(
            folder / "mods" / "two.mod", musictest::makeTestModule(modwriter::ModuleFormat::mod));
        programrun::writeBytes(folder / "nothing" / "readme.txt", badDisk());
        programrun::writeBytes(folder / "data-dirs" / "musicdisk" / "data.bin", goodDisk());
        std::vector<std::string> arguments = c.arguments;
        for (std::string& argument : arguments) {
            if (argument.starts_with('@'))
                argument = folder.string() + argument.substr(1);
        }
        const ProgramRun run = programrun::runProgram(folder, arguments);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.outStart.empty())
            EXPECT_EQ(run.out, "") << c.name;
        else
            EXPECT_TRUE(run.out.starts_with(c.outStart)) << c.name << ": " << run.out;
        if (c.errEnd.empty())
            EXPECT_EQ(run.err, "") << c.name;
        else
            EXPECT_TRUE(run.err.ends_with(c.errEnd)) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(folder / "elite")) << c.name;
    }
}

enum class Disk { none, good, bad };

struct SearchCase {
    const char* name;
    Disk current; // ./data.bin
    Disk dataHome; // data-home/musicdisk/data.bin
    Disk firstDir; // dir-a/musicdisk/data.bin
    Disk secondDir; // dir-b/musicdisk/data.bin
    std::vector<std::string> environment; // with @ for the case's folder
    int status;
    std::string errEnd;
};

// XDG_DATA_HOME is the case's data-home/ and XDG_DATA_DIRS its dir-a and
// dir-b unless a case says otherwise. Which disk was taken shows in how the
// program ends: a bad one prints the archive's line (and, found rather than
// named, shows no box), a good one reaches the window.
TEST(Arguments, WithoutAPathTheDiskIsSearchedForInOrder)
{
    const std::vector<std::string> dirs { "XDG_DATA_DIRS=@/dir-a:@/dir-b" };
    const std::vector<std::string> defaultHome { "XDG_DATA_HOME=", "XDG_DATA_DIRS=@/dir-a:@/dir-b" };
    const std::vector<std::string> relativeDirs { "XDG_DATA_DIRS=dir-a:dir-b" };
    using enum Disk;
    const SearchCase cases[] = {
        { "nowhere", none, none, none, none, dirs, 1, missing("data.bin") },
        { "current folder first", bad, good, good, good, dirs, 255, "" },
        { "data home before data dirs", none, bad, good, good, dirs, 255, "" },
        { "data dirs in order", none, none, bad, good, dirs, 255, "" },
        { "second data dir", none, none, none, good, dirs, 1, reachedWindow },
        { "data home", none, good, none, none, dirs, 1, reachedWindow },
        { "data home defaults to ~/.local/share", none, none, none, none, defaultHome, 1, reachedWindow },
        { "relative data dirs are ignored", none, none, good, good, relativeDirs, 1, missing("data.bin") },
    };
    for (const SearchCase& c : cases) {
        const fs::path folder = programrun::freshFolder(std::string("search-") + c.name);
        const auto place = [&](Disk disk, const fs::path& path) {
            if (disk != none)
                programrun::writeBytes(path, disk == good ? goodDisk() : badDisk());
        };
        place(c.current, folder / "data.bin");
        place(c.dataHome, folder / "data-home" / "musicdisk" / "data.bin");
        place(c.firstDir, folder / "dir-a" / "musicdisk" / "data.bin");
        place(c.secondDir, folder / "dir-b" / "musicdisk" / "data.bin");
        if (c.environment == defaultHome)
            place(good, folder / "home" / ".local" / "share" / "musicdisk" / "data.bin");
        std::vector<std::string> environment = c.environment;
        for (std::string& setting : environment) {
            for (std::size_t at = setting.find('@'); at != std::string::npos; at = setting.find('@'))
                setting.replace(at, 1, folder.string());
        }
        const ProgramRun run = programrun::runProgram(folder, {}, environment);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 255)
            EXPECT_EQ(run.out, notADisk) << c.name;
        std::string errEnd = c.errEnd;
        for (std::size_t at = errEnd.find('@'); at != std::string::npos; at = errEnd.find('@'))
            errEnd.replace(at, 1, folder.string());
        if (errEnd.empty())
            EXPECT_EQ(run.err, "") << c.name;
        else
            EXPECT_TRUE(run.err.ends_with(errEnd)) << c.name << ": " << run.err;
    }
}

} // namespace
