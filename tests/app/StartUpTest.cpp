// Black-box runs of musicdisk on crafted disks: what it prints and how it ends.
#include "resources/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int skinBytes = 18 + 350 * 368 * 4;

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the program in a fresh folder holding `disk` as data.bin (none when nullopt).
ProgramRun runWithDisk(const std::string& name, const std::optional<Bytes>& disk)
{
    const fs::path folder = fs::absolute(fs::path("startup-work") / name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (disk)
        std::ofstream(folder / "data.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(disk->data()), disk->size());
    const std::string command = "cd '" + folder.string()
        + "' && MUSICDISK_AUDIO=null MUSICDISK_MESSAGEBOX=log '" + fs::absolute(MUSICDISK_PATH).string()
        + "' >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(folder / "out.txt"),
        readText(folder / "err.txt") };
}

Bytes packed(const std::vector<resources::ArchiveEntry>& entries)
{
    return resources::packArchive(resources::buildArchive(entries));
}

struct StartUpCase {
    const char* name;
    std::optional<Bytes> disk;
    int status;
    const char* out;
    const char* err;
};

TEST(StartUp, EndsAsEachDiskDemands)
{
    const Bytes skin(skinBytes, 0x40);
    const Bytes shortSkin(skinBytes - 1, 0x40);
    Bytes wrongMagicArchive = resources::buildArchive({ { "main.tga", skin } });
    wrongMagicArchive[37] = '?';
    Bytes damagedStream = packed({ { "main.tga", skin } });
    damagedStream[20] ^= 0x10;

    const char* reached = "musicdisk: start-up reached the window\n";
    const char* wrongMagic = "Farlo dansar visst i tanga!\n";
    const char* skinMissing = "main.tga: inge hittad\narg,fifllflfflfan!!: vafan\n";
    const StartUpCase cases[] = {
        { "good", packed({ { "bot1.tga", {} }, { "main.tga", skin } }), 0, reached, "" },
        { "capital-name", packed({ { "MAIN.TGA", skin } }), 0, reached, "" },
        { "skin-missing", packed({ { "back.tga", skin } }), 1, "", skinMissing },
        { "skin-empty", packed({ { "main.tga", {} } }), 1, "", skinMissing },
        { "skin-short", packed({ { "main.tga", shortSkin }, { "next", skin } }), 1, "", skinMissing },
        { "no-entries", packed({}), 1, "", skinMissing },
        { "wrong-magic", resources::packArchive(wrongMagicArchive), 255, wrongMagic, "" },
        { "plain-archive", resources::buildArchive({ { "main.tga", skin } }), 255, wrongMagic, "" },
        { "damaged-stream", damagedStream, 255, wrongMagic, "" },
        { "empty-file", Bytes {}, 255, wrongMagic, "" },
    };
    for (const StartUpCase& c : cases) {
        const ProgramRun run = runWithDisk(c.name, c.disk);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

TEST(StartUp, MissingDiskIsReportedByName)
{
    const ProgramRun run = runWithDisk("no-disk", std::nullopt);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("data.bin"), std::string::npos) << run.err;
}

} // namespace
