// Black-box runs of musicdisk on crafted disks: what it prints and how it ends.
#include "ProgramRun.h"
#include "resources/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using programrun::ProgramRun;

namespace {

using programrun::skinTga;

// Runs the program in a fresh folder holding `disk` as data.bin (none when nullopt).
ProgramRun runWithDisk(const std::string& name, const std::optional<Bytes>& disk)
{
    const fs::path folder = programrun::freshFolder(name);
    if (disk)
        programrun::writeBytes(folder / "data.bin", *disk);
    return programrun::runProgram(folder, {});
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
    // The disk is good enough for a window: the pictures it lacks are
    // reported on the way, so only the end of stderr is compared.
    bool errTailOnly = false;
};

TEST(StartUp, EndsAsEachDiskDemands)
{
    const Bytes skin = skinTga(0x40);
    const Bytes shortSkin(skin.begin(), skin.end() - 1);
    Bytes wrongMagicArchive = resources::buildArchive({ { "main.tga", skin } });
    wrongMagicArchive[37] = '?';
    Bytes damagedStream = packed({ { "main.tga", skin } });
    damagedStream[20] ^= 0x10;

    // Without a display the window cannot be made: reported, status 1.
    const char* noDisplay = "cannot open display: DISPLAY is not set\n";
    const char* wrongMagic = "Farlo dansar visst i tanga!\n";
    const char* skinMissing = "main.tga: inge hittad\narg,fifllflfflfan!!: vafan\n";
    // A disk the search found that is not one: the line alone, no box.
    const char* notADiskBox = "";
    const StartUpCase cases[] = {
        { "good", packed({ { "bot1.tga", {} }, { "main.tga", skin } }), 1, "", noDisplay, true },
        { "capital-name", packed({ { "MAIN.TGA", skin } }), 1, "", noDisplay, true },
        { "skin-missing", packed({ { "back.tga", skin } }), 1, "", skinMissing },
        { "skin-empty", packed({ { "main.tga", {} } }), 1, "", skinMissing },
        { "skin-short", packed({ { "main.tga", shortSkin }, { "next", skin } }), 1, "",
            "picture main.tga: shorter than its pixels (515217 bytes, wanted 515218)\n"
            "main.tga: inge hittad\narg,fifllflfflfan!!: vafan\n" },
        // A skin of another size or depth goes the way of a missing one.
        { "skin-other-size", packed({ { "main.tga", fixtures::tgaFile(2, 2, 32, Bytes(16, 0x40)) } }), 1, "",
            "picture main.tga: 2 x 2 at 32 bits per pixel; wanted 350 x 368 at 32 bits per pixel\n"
            "main.tga: inge hittad\narg,fifllflfflfan!!: vafan\n" },
        { "skin-24-bit", packed({ { "main.tga", fixtures::tgaFile(350, 368, 24, Bytes(350 * 368 * 3, 1)) } }),
            1, "",
            "picture main.tga: 350 x 368 at 24 bits per pixel; wanted 350 x 368 at 32 bits per pixel\n"
            "main.tga: inge hittad\narg,fifllflfflfan!!: vafan\n" },
        { "no-entries", packed({}), 1, "", skinMissing },
        { "wrong-magic", resources::packArchive(wrongMagicArchive), 255, wrongMagic, notADiskBox },
        { "plain-archive", resources::buildArchive({ { "main.tga", skin } }), 255, wrongMagic, notADiskBox },
        { "damaged-stream", damagedStream, 255, wrongMagic, notADiskBox },
        { "empty-file", Bytes {}, 255, wrongMagic, notADiskBox },
    };
    for (const StartUpCase& c : cases) {
        const ProgramRun run = runWithDisk(c.name, c.disk);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        if (c.errTailOnly)
            EXPECT_TRUE(run.err.ends_with(c.err)) << c.name << ": " << run.err;
        else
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

namespace {

// A disk with a skin and nothing else: every meter picture is missing, so the
// right meter's two tests and the left meter's four each show "VAD I HELLVETE",
// and start-up goes on to the window.
TEST(StartUp, MissingMeterPicturesAreReportedAndStartUpGoesOn)
{
    const ProgramRun run = runWithDisk("no-meters", packed({ { "main.tga", skinTga(0xFF) } }));
    EXPECT_EQ(run.status, 1);
    std::size_t boxes = 0;
    for (std::size_t at = run.err.find("ehh: VAD I HELLVETE\n"); at != std::string::npos;
         at = run.err.find("ehh: VAD I HELLVETE\n", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 6u) << run.err;
    EXPECT_TRUE(run.err.ends_with("cannot open display: DISPLAY is not set\n")) << run.err;
}

} // namespace
