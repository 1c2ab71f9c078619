// Module files and folders opened as a disk in memory: how paths are read,
// what the disk holds, and a second launch's paths handed to a running disk.
#include "AppRig.h"

#include "app/DesktopServices.h"
#include "app/OpenedFiles.h"
#include "music/SoundLibrary.h"
#include "music/TuneExtraction.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"
#include "support/TestModules.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using modwriter::ModuleFormat;

namespace app::testing {
namespace {

    // Missing parent folders are made first; an empty vector gives an empty file, which is how
    // empty.mod is made.
    void writeBytes(const fs::path& path, const Bytes& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The text's characters as raw bytes, with no terminating zero.
    Bytes bytesOf(std::string_view text)
    {
        return Bytes(text.begin(), text.end());
    }

    // A folder of files: modules (a_song.xm, b_song.it at the top, c.xm one
    // folder down), files that are none, single.s3m beside it and an empty folder.
    fs::path makeFolder(const std::string& name)
    {
        const fs::path folder = musictest::makeScratchDirectory(name);
        writeBytes(folder / "mods" / "b_song.it", musictest::makeTestModule(ModuleFormat::it));
        writeBytes(folder / "mods" / "a_song.xm", musictest::makeTestModule(ModuleFormat::xm));
        writeBytes(folder / "mods" / "notes.txt", bytesOf("not a module\n"));
        // A file with a module's extension but no bytes: skipped when its folder is opened,
        // refused when named on its own among several paths.
        writeBytes(folder / "mods" / "empty.mod", {});
        writeBytes(folder / "mods" / "sub" / "c.xm", musictest::makeTestModule(ModuleFormat::xm));
        writeBytes(folder / "single.s3m", musictest::makeTestModule(ModuleFormat::s3m));
        // Plain text that is no module: opened alone it is taken as a disk path.
        writeBytes(folder / "other.bin", bytesOf("farlo / dwo dances in tanga at nights!\nno disk"));
        fs::create_directories(folder / "empty");
        return folder;
    }

    // Turns each tune into "composer (type)", so that one vector comparison checks order, composer
    // and type at once; in these cases the composer is the file name without its extension, e.g.
    // a_song.xm gives "a_song (xm)".
    std::vector<std::string> composers(const std::vector<OpenedTune>& tunes)
    {
        std::vector<std::string> names;
        for (const OpenedTune& tune : tunes)
            names.push_back(tune.composer + " (" + tune.type + ")");
        return names;
    }

    TEST(OpenedFiles, PathsAreReadAsModulesFoldersOrADisk)
    {
        const fs::path folder = makeFolder("opened-paths");
        // The full path string of a name inside the scratch folder.
        const auto at = [&](const char* name) { return (folder / name).string(); };
        struct Case {
            const char* name;
            std::vector<std::string> paths;
            OpenedKind kind;
            std::vector<std::string> composers; // modules: "composer (type)" in play order
            std::string path; // disk: the disk; refused: the path named
        };
        // A folder gives only its own top-level modules, sorted by name, so mods gives a_song then
        // b_song and not sub/c.xm, notes.txt or empty.mod. Several paths keep the order they were
        // given in. A lone file that is not a module, or a missing file, becomes a disk path; a
        // path that yields nothing among several paths, or an empty folder, is refused.
        const Case cases[] = {
            { "one module", { at("single.s3m") }, OpenedKind::modules, { "single (s3m)" }, "" },
            { "a folder: its own modules by name", { at("mods") }, OpenedKind::modules,
                { "a_song (xm)", "b_song (it)" }, "" },
            { "modules and folders in the order given", { at("mods/sub"), at("single.s3m"), at("mods") },
                OpenedKind::modules, { "c (xm)", "single (s3m)", "a_song (xm)", "b_song (it)" }, "" },
            { "a file that is no module", { at("other.bin") }, OpenedKind::disk, {}, at("other.bin") },
            { "a missing file", { at("gone.bin") }, OpenedKind::disk, {}, at("gone.bin") },
            { "no module among several", { at("single.s3m"), at("other.bin") }, OpenedKind::refused, {},
                at("other.bin") },
            { "an empty module among several", { at("mods/empty.mod"), at("single.s3m") },
                OpenedKind::refused, {}, at("mods/empty.mod") },
            { "a folder without modules", { at("empty") }, OpenedKind::refused, {}, at("empty") },
            { "a folder without modules among several", { at("single.s3m"), at("empty") },
                OpenedKind::refused, {}, at("empty") },
        };
        for (const Case& c : cases) {
            const OpenedPaths opened = readOpenedPaths(c.paths);
            EXPECT_EQ(opened.kind, c.kind) << c.name;
            EXPECT_EQ(composers(opened.tunes), c.composers) << c.name;
            // Only one path field is checked for each case: diskPath for a disk, refusedPath
            // otherwise, and that one must be empty when modules were read.
            EXPECT_EQ(c.kind == OpenedKind::disk ? opened.diskPath : opened.refusedPath,
                c.kind == OpenedKind::modules ? "" : c.path)
                << c.name;
        }
        // The title is the module's own; the file is remembered by its absolute path.
        fs::current_path(folder);
        const OpenedPaths one = readOpenedPaths({ "single.s3m" });
        ASSERT_EQ(one.tunes.size(), 1u);
        // "test" is the title stored inside the module, not its file name.
        EXPECT_EQ(one.tunes[0].title, "test");
        EXPECT_EQ(one.tunes[0].path, at("single.s3m"));
        // size is the byte count of the module file.
        EXPECT_EQ(one.tunes[0].size, musictest::makeTestModule(ModuleFormat::s3m).size());
    }

    TEST(OpenedFiles, TheDiskInMemoryHasTheBaseDisksPicturesChipTuneAndScrollText)
    {
        const fs::path folder = makeFolder("opened-disk");
        // The base disk holds two pictures, a chip tune, an xm module with its disk.ini row and a
        // scroll text file.
        resources::DataArchive archive;
        ASSERT_EQ(archive.openBytes(
                      resources::buildArchive({
                          { "main.tga", Bytes(64, 1) },
                          { "bot1.tga", Bytes(8, 2) },
                          { "spring.thx", Bytes(16, 3) },
                          { "glacier.xm", musictest::makeTestModule(ModuleFormat::xm) },
                          { "disk.ini", bytesOf("[disk]\nscroll = text.txt\n[tunes]\nglacier.xm = A | B\n") },
                          { "text.txt", bytesOf("hello scroll") },
                      }),
                      resources::ArchiveMode::plain),
            resources::ArchiveOpenResult::opened);
        OpenedPaths opened = readOpenedPaths({ (folder / "mods").string() });
        ASSERT_EQ(opened.tunes.size(), 2u);
        const Bytes firstModule = musictest::makeTestModule(ModuleFormat::xm); // a_song.xm

        OwnDisk disk;
        // The tunes are moved in, so opened.tunes must not be used after this call.
        ASSERT_EQ(makeOpenedDisk(archive, std::move(opened.tunes), disk), OwnDiskRead::read);

        std::vector<resources::ArchiveEntry> entries;
        ASSERT_EQ(archive.readAllEntries(entries), resources::EntryWalk::complete);
        std::vector<std::string> names;
        for (const resources::ArchiveEntry& entry : entries)
            names.push_back(entry.name);
        // The base pictures and the .thx tune are kept, while glacier.xm, disk.ini and text.txt
        // are dropped; the opened modules are added as tune001.xm and tune002.it, numbered in play
        // order with their own extensions.
        EXPECT_EQ(names,
            (std::vector<std::string> { "main.tga", "bot1.tga", "spring.thx", "tune001.xm", "tune002.it" }));
        EXPECT_EQ(archive.readEntry("tune001.xm"), firstModule);
        EXPECT_EQ(archive.readEntry("spring.thx"), Bytes(16, 3));
        // The modules are read from their files when they play: one that has
        // changed since is damaged, and said so.
        archive.setDamageReport([](std::string_view) {});
        writeBytes(folder / "mods" / "b_song.it", bytesOf("changed"));
        // The module is read from its file when it is asked for: after the file was overwritten
        // with 7 bytes of text, the entry no longer reads.
        EXPECT_EQ(archive.readEntry("tune002.it"), std::nullopt);
        EXPECT_NE(archive.entryProblem().find("b_song.it"), std::string::npos) << archive.entryProblem();
        ASSERT_NE(disk.tunes, nullptr);
        const music::TuneRows rows = disk.tunes->rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_STREQ(rows[0].fileName, "tune001.xm");
        EXPECT_STREQ(rows[0].composer, "a_song");
        EXPECT_STREQ(rows[0].title, "test");
        EXPECT_EQ(rows[0].flags, music::musicAnyFormat);
        // Extraction names the file after these and the entry's own type.
        EXPECT_STREQ(rows[1].composer, "b_song");
        EXPECT_STREQ(music::extensionFor(rows[1].fileName), ".it");
        ASSERT_TRUE(disk.scrollText);
        // 13 bytes are compared: the 12 characters plus a trailing zero, so the scroll text read
        // from the disk ends with a zero byte.
        EXPECT_EQ(*disk.scrollText, bytesOf(std::string_view("hello scroll", 13)));
    }

    // Fixture for paths handed over by a second launch; its controls report the tray icon as never
    // shown.
    class HandedOverTest : public AppRig {
    protected:
        // Long enough for the paths handed over to have settled.
        static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

        AppMediaControls controls { state(), *window, [] { return false; } };
    };

    TEST_F(HandedOverTest, PathsHandedOverTogetherPlayAsOneDiskAndEndHiddenMode)
    {
        const fs::path folder = makeFolder("handed-over");
        // The library counts as initialised, so playing loads the row at once.
        state().playback.bassInitialised = true;
        state().hiddenMode = true;
        state().visuals.extractionDone = true;

        // open returns an empty string when it accepts a path and a refusal text otherwise.
        EXPECT_EQ(controls.open((folder / "single.s3m").string()), "");
        EXPECT_EQ(controls.open((folder / "mods").string()), "");
        controls.playOpened(); // not settled yet: a further path may follow
        EXPECT_TRUE(state().hiddenMode);
        settle();
        // After settling, both paths play as one disk: single.s3m, then a_song and b_song from
        // mods, three rows in all.
        controls.playOpened();

        EXPECT_FALSE(state().hiddenMode);
        // extractionDone is cleared, so the new rows are extracted again.
        EXPECT_FALSE(state().visuals.extractionDone);
        ASSERT_EQ(state().playback.tunes.size(), 3u);
        EXPECT_STREQ(state().playback.tunes[0].fileName, "tune001.s3m");
        EXPECT_STREQ(state().playback.tunes[2].composer, "b_song");
        EXPECT_EQ(state().playback.tuneIndex, 0);
        EXPECT_TRUE(state().playback.moduleLoaded);
        EXPECT_EQ(controls.nowPlaying().artist, "single");
        // tune003 is b_song.it, read back from its file.
        EXPECT_EQ(state().archive.readEntry("tune003.it"), musictest::makeTestModule(ModuleFormat::it));
    }

    TEST_F(HandedOverTest, PathsThatPlayNothingAreRefusedAndChangeNothing)
    {
        const fs::path folder = makeFolder("handed-over-refused");
        const music::TuneRows before = state().playback.tunes;
        // A file that is no module, an empty folder and a missing file: open refuses each at once,
        // and the refusal names the path.
        for (const fs::path& path : { folder / "other.bin", folder / "empty", folder / "gone.bin" }) {
            const std::string refusal = controls.open(path.string());
            EXPECT_NE(refusal.find(path.string()), std::string::npos) << refusal;
        }
        settle();
        controls.playOpened();
        // The rows still start at the same address as before, so the refused paths did not replace
        // them.
        EXPECT_EQ(state().playback.tunes.data(), before.data());
    }

    TEST_F(HandedOverTest, AHandedOverDiskPlaysItsOwnRows)
    {
        const fs::path folder = makeFolder("handed-over-disk");
        // The archive is packed: a plain archive in a file is not taken as a disk, as the start-up
        // cases show.
        writeBytes(folder / "my.bin",
            resources::packArchive(resources::buildArchive({
                { "disk.ini", bytesOf("[tunes]\nglacier.xm = Me | Morning\n") },
                { "glacier.xm", musictest::makeTestModule(ModuleFormat::xm) },
            })));
        state().playback.bassInitialised = true;
        EXPECT_EQ(controls.open((folder / "my.bin").string()), "");
        settle();
        controls.playOpened();
        ASSERT_EQ(state().playback.tunes.size(), 1u);
        // The disk.ini row "Me | Morning" gives the artist before the bar and the title after it.
        EXPECT_STREQ(state().playback.tunes[0].title, "Morning");
        EXPECT_EQ(controls.nowPlaying().artist, "Me");
    }

} // namespace
} // namespace app::testing
