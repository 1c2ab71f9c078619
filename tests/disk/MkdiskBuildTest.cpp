// mkdisk build: a disk from a manifest, what it takes from the base disk, and
// every refusal reported with file and line and no disk written.
#include "OwnDiskFiles.h"
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"
#include "thx/HiddenTune.h"

#include <gtest/gtest.h>

#include <functional>

namespace disktest {
namespace {
    namespace fs = std::filesystem;

    // The manifest format as these tests use it: a line starting with '#' is a comment, a [disk]
    // section names optional files, and each [tunes] row is "PATH = composer | title", with an
    // optional third field for flags. The first test checks that "mono" becomes monoTuneFlag and
    // that the stored entries drop the folder part of PATH.
    constexpr const char* threeTunes = "# three tunes\n"
                                       "[disk]\n"
                                       "scroll = scroll.txt\n"
                                       "\n"
                                       "[tunes]\n"
                                       "modules/intro.xm = Lumen | Glacier Dawn\n"
                                       "modules/boat.mod = Skarv | Paper Boat | mono\n"
                                       "modules/copper.it = Fjordwalker | Copper Lanes\n";

    // Before each test the fixture gives it an empty folder named after the test. The folder holds
    // three modules, a scroll text and a base disk. The refusal test swaps in a fresh folder for
    // each of its cases.
    class MkdiskBuild : public ::testing::Test {
    protected:
        void SetUp() override
        {
            folder = freshTestFolder();
            // The three transposes (0, 2, 4) give the modules different bytes, so an entry
            // compared with its source file can only match the right one.
            writeFile(folder / "modules/intro.xm", module(".xm", 0));
            writeFile(folder / "modules/boat.mod", module(".mod", 2));
            writeFile(folder / "modules/copper.it", module(".it", 4));
            // A single line break, a blank line and a final line break let the first test check
            // how the scroll text is joined when it is packed.
            writeFile(folder / "scroll.txt", bytesOf("Hello there,\nlisteners!\n\nNew paragraph.\n"));
            // The base disk supplies every picture and the chip tune that a manifest does not give
            // itself.
            writeFile(folder / "base.bin", baseDisk());
        }

        // The name disk.ini has to match the manifest argument that build() passes.
        void writeManifest(const std::string& text) const { writeFile(folder / "disk.ini", bytesOf(text)); }

        // By default the build names base.bin as its base. Passing {} leaves out --base, so mkdisk
        // has to search the data folders set below.
        RunResult build(std::vector<std::string> extra = { "--base", "base.bin" }) const
        {
            // The command is "mkdisk build MANIFEST OUTPUT", followed by the extra arguments.
            // Every error message these tests expect is prefixed with the manifest's name.
            std::vector<std::string> arguments = { "build", "disk.ini", "my.bin" };
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            // The data folders searched for a base disk lie inside the test's folder, so a disk
            // installed on the machine cannot stand in.
            const std::string environment = "XDG_DATA_HOME='" + (folder / "home-data").string()
                + "' XDG_DATA_DIRS='" + (folder / "system-data").string() + "'";
            return runIn(folder, MKDISK_PATH, arguments, environment);
        }

        // The built disk's entries, as the program's reader walks them.
        std::vector<resources::ArchiveEntry> entries() const
        {
            // Opening my.bin in packed mode fails when no disk was written or the file is not a
            // disk. In that case the empty vector comes back, so size and name checks fail instead
            // of reading stale entries.
            resources::DataArchive archive;
            std::vector<resources::ArchiveEntry> all;
            if (archive.open((folder / "my.bin").c_str(), resources::ArchiveMode::packed)
                == resources::ArchiveOpenResult::opened)
                archive.readAllEntries(all);
            return all;
        }

        // Returns a pointer into `all`, so it stays valid only while that vector lives. It returns
        // null when no entry has the name, as the scroll.txt check relies on.
        static const resources::ArchiveEntry* entryNamed(
            const std::vector<resources::ArchiveEntry>& all, const std::string& name)
        {
            for (const resources::ArchiveEntry& entry : all)
                if (entry.name == name)
                    return &entry;
            return nullptr;
        }

        // An absolute path that build, writeManifest and entries all resolve against. Reassigning
        // it redirects all three.
        fs::path folder;
    };

    // The whole name list is compared, so both order and count are checked. The expected order is
    // every base picture in diskPictures order, then the tunes in manifest order, then the chip
    // tune, the scroll text and the manifest itself.
    TEST_F(MkdiskBuild, PacksTheTunesScrollTextBaseAndManifest)
    {
        writeManifest(threeTunes);
        const RunResult result = build();
        ASSERT_EQ(result.status, 0) << result.err;
        // This manifest draws no warning, so stderr must stay empty.
        EXPECT_EQ(result.err, "");

        const auto all = entries();
        std::vector<std::string> names;
        for (const auto& entry : all)
            names.push_back(entry.name);
        std::vector<std::string> expected;
        for (const resources::DiskPicture& picture : resources::diskPictures)
            expected.push_back(picture.name);
        for (const char* name :
            { "intro.xm", "boat.mod", "copper.it", "spring.thx", "scroll.txt", "disk.ini" })
            expected.push_back(name);
        EXPECT_EQ(names, expected);

        EXPECT_EQ(entryNamed(all, "intro.xm")->data, readFile(folder / "modules/intro.xm"));
        EXPECT_EQ(entryNamed(all, "copper.it")->data, readFile(folder / "modules/copper.it"));
        // The chip tune comes from base.bin, which baseDisk filled with chipTune().
        EXPECT_EQ(entryNamed(all, "spring.thx")->data, chipTune());
        // main.tga is taken unchanged from the base disk, which has the default shade.
        EXPECT_EQ(entryNamed(all, "main.tga")->data, tgaPictureFor(resources::diskPictures[0]));
        // Lines joined as the built-in scroll text's are.
        EXPECT_EQ(
            entryNamed(all, "scroll.txt")->data, bytesOf("Hello there, listeners!        New paragraph."));

        // The disk.ini stored in the disk must parse without errors, shown by the empty problem
        // list. Its sources must be the entry names ("intro.xm"), not the paths the build read
        // ("modules/intro.xm").
        const Bytes& ini = entryNamed(all, "disk.ini")->data;
        resources::DiskManifest manifest;
        ASSERT_TRUE(resources::parseDiskManifest(std::string(ini.begin(), ini.end()), manifest).empty());
        EXPECT_EQ(manifest.scroll.value, "scroll.txt");
        ASSERT_EQ(manifest.tunes.size(), 3u);
        EXPECT_EQ(manifest.tunes[0].source, "intro.xm");
        EXPECT_EQ(manifest.tunes[1].source, "boat.mod");
        EXPECT_EQ(manifest.tunes[1].composer, "Skarv");
        EXPECT_EQ(manifest.tunes[1].title, "Paper Boat");
        EXPECT_EQ(manifest.tunes[1].flags, resources::monoTuneFlag);
        EXPECT_EQ(manifest.tunes[2].title, "Copper Lanes");
    }

    TEST_F(MkdiskBuild, OwnPicturesAndChipTuneReplaceTheBaseOnes)
    {
        writeFile(folder / "skin/main.tga", tgaPictureFor(resources::diskPictures[0], 0x99));
        writeFile(folder / "skin/back.tga", tgaPictureFor(*resources::diskPictureNamed("back.tga"), 0x77));
        writeFile(folder / "skin/notes.txt", bytesOf("not a picture"));
        Bytes tune = chipTune();
        tune.push_back(0); // still loads; tells it apart from the base disk's
        writeFile(folder / "tune.thx", tune);
        writeManifest("[disk]\nchiptune = tune.thx\npictures = skin/\n[tunes]\nmodules/intro.xm = A | B\n");
        const RunResult result = build();
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("disk.ini:3: warning: skin/notes.txt: not one of the disk's pictures"),
            std::string::npos)
            << result.err;
        const auto all = entries();
        EXPECT_EQ(entryNamed(all, "main.tga")->data, readFile(folder / "skin/main.tga"));
        EXPECT_EQ(entryNamed(all, "back.tga")->data, readFile(folder / "skin/back.tga"));
        EXPECT_EQ(entryNamed(all, "bot1.tga")->data, tgaPictureFor(*resources::diskPictureNamed("bot1.tga")));
        EXPECT_EQ(entryNamed(all, "spring.thx")->data, tune);
        // Neither the manifest nor the base disk gives a scroll text, so the disk has no
        // scroll.txt entry.
        EXPECT_EQ(entryNamed(all, "scroll.txt"), nullptr);
    }

    // Every picture and the chip tune come from the test's own files, so the build succeeds with
    // no --base. Nothing is found in the search folders either, because they do not exist. "skin"
    // without a trailing slash is accepted here, just as "skin/" is above.
    TEST_F(MkdiskBuild, WithEverythingOwnNoBaseDiskIsNeeded)
    {
        for (const resources::DiskPicture& picture : resources::diskPictures)
            writeFile(folder / "skin" / picture.name, tgaPictureFor(picture, 0x11));
        writeFile(folder / "tune.thx", chipTune());
        writeManifest("[disk]\nchiptune = tune.thx\npictures = skin\n[tunes]\nmodules/boat.mod = A | B\n");
        const RunResult result = build({});
        ASSERT_EQ(result.status, 0) << result.err;
        // The three entries beyond the pictures are boat.mod, spring.thx and disk.ini. There is no
        // scroll text.
        EXPECT_EQ(entries().size(), resources::diskPictures.size() + 3);
    }

    TEST_F(MkdiskBuild, WithoutBaseTheDiskIsSearchedForAsTheProgramSearchesIt)
    {
        // XDG_DATA_DIRS in build() points at system-data, so with no --base mkdisk finds this file
        // as musicdisk/data.bin there.
        writeFile(folder / "system-data/musicdisk/data.bin", baseDisk());
        writeManifest(std::string("[tunes]\nmodules/boat.mod = A | B\n"));
        const RunResult result = build({});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(entries().size(), resources::diskPictures.size() + 3);
    }

    TEST_F(MkdiskBuild, WarnsAboutNamesThePanelCannotShowWhole)
    {
        // The composer holds two bytes the panel's font cannot draw. The title is 34 characters
        // long, against the 21 the panel shows.
        writeManifest("[tunes]\nmodules/intro.xm = Sk\xC3\xA4rv | A title far too long for the panel\n");
        const RunResult result = build();
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(
            result.err.find("disk.ini:2: warning: composer \"Sk\xC3\xA4rv\" has 2 byte(s) the panel's font "
                            "cannot draw (they draw nothing)"),
            std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("disk.ini:2: warning: title \"A title far too long for the panel\" is 34 "
                                  "characters long; the panel shows the first 21"),
            std::string::npos)
            << result.err;
        EXPECT_TRUE(fs::exists(folder / "my.bin"));
    }

    TEST_F(MkdiskBuild, WarnsAboutRowsWhoseExtractedNamesCollideOrAreShortened)
    {
        // A second XM with its own entry name. Only its extracted name, built from composer and
        // title, clashes with intro.xm's.
        writeFile(folder / "modules/second.xm", module(".xm", 1));
        const std::string longTitle(260, 't');
        writeManifest("[tunes]\nmodules/intro.xm = Me | Song\nmodules/second.xm = Me | Song\n"
                      "modules/copper.it = ME | SONG\nmodules/boat.mod = Me | "
            + longTitle + "\n");
        const RunResult result = build();
        ASSERT_EQ(result.status, 0) << result.err;
        for (const std::string& warning : {
                 std::string(
                     "disk.ini:3: warning: extracted, its file would have an earlier row's name; it is "
                     "written as \"Me - Song (2).xm\""),
                 std::string(
                     "disk.ini:5: warning: extracted, its file name would be longer than 255 bytes; it "
                     "is shortened to \"Me - ")
                     + std::string(246, 't') + ".mod\"",
             })
            EXPECT_NE(result.err.find(warning), std::string::npos) << warning << "\n" << result.err;
        // Another module type keeps its own name, whatever the case.
        EXPECT_EQ(result.err.find("disk.ini:4: warning: extracted"), std::string::npos) << result.err;
        // Warnings alone never stop the build: the disk is written.
        EXPECT_TRUE(fs::exists(folder / "my.bin"));
    }

    // One refused build. The label feeds SCOPED_TRACE, and expected lists substrings that stderr
    // must contain. extraArguments names base.bin unless a case overrides it; the "no base disk"
    // case gives {} so no --base is passed.
    struct RefusalCase {
        const char* label;
        std::string manifest;
        std::function<void(const fs::path&)> prepare; // extra files, may be empty
        std::vector<std::string> expected; // parts of stderr
        std::vector<std::string> extraArguments = { "--base", "base.bin" };
    };

    // Drops the last byte, so the bytes must not be empty. Here it makes a TGA one byte shorter
    // than its header promises.
    Bytes cutShort(Bytes bytes)
    {
        bytes.pop_back();
        return bytes;
    }

    // Every case must exit with status 1 and print "no disk written". Any earlier my.bin must be
    // left byte for byte, and no file with ".my.bin" in its name may remain.
    TEST_F(MkdiskBuild, RefusesEveryProblemWithFileAndLineAndWritesNothing)
    {
        const std::string tunes = "[tunes]\nmodules/intro.xm = A | B\n";
        // Builds a prepare function that captures the name and bytes by value, so they are still
        // there when the loop calls it.
        const auto writeBytes = [](const char* name, Bytes bytes) {
            return [name, bytes](const fs::path& at) { writeFile(at / name, bytes); };
        };
        const RefusalCase cases[] = {
            { "manifest syntax", "[tunes]\nmodules/intro.xm = A | B | loud\nx\n", {},
                { "disk.ini:2: unknown flag \"loud\" (known: mono)", "disk.ini:3: expected NAME = VALUE" } },
            { "no tunes", "[disk]\n", {}, { "disk.ini: no tunes" } },
            { "missing module", tunes + "modules/gone.xm = C | D\n", {}, { "disk.ini:3: modules/gone.xm" } },
            { "not a module name", tunes + "song.wav = C | D\n", writeBytes("song.wav", bytesOf("RIFF")),
                { "disk.ini:3: song.wav: not an XM, IT, S3M or MOD module" } },
            { "module the sound layer refuses", tunes + "junk.s3m = C | D\n",
                writeBytes("junk.s3m", Bytes(3000, 7)),
                { "disk.ini:3: junk.s3m: the sound layer refuses it" } },
            { "same entry twice", tunes + "other/intro.xm = C | D\n",
                writeBytes("other/intro.xm", module(".xm", 9)),
                { "disk.ini:3: modules/intro.xm and other/intro.xm: both would be the entry \"intro.xm\"" } },
            { "shadowed by a longer name", "[tunes]\nx/tune.it.xm = A | B\ntune.it = C | D\n",
                [](const fs::path& at) {
                    // Listed first, tune.it.xm is the one a lookup of "tune.it" reaches before
                    // tune.it itself.
                    writeFile(at / "x/tune.it.xm", module(".xm"));
                    writeFile(at / "tune.it", module(".it"));
                },
                { "disk.ini:3: x/tune.it.xm and tune.it: a lookup of \"tune.it\" would find \"tune.it.xm\" "
                  "first" } },
            { "picture of the wrong size", "[disk]\npictures = skin\n" + tunes,
                writeBytes("skin/main.tga", tgaPicture(100, 100, 32)),
                { "disk.ini:2: skin/main.tga: 100 x 100 at 32 bits per pixel; wanted 350 x 368 at 32 "
                  "bits" } },
            { "picture of the wrong depth", "[disk]\npictures = skin\n" + tunes,
                writeBytes("skin/bot3.tga", tgaPicture(39, 53, 24)),
                { "disk.ini:2: skin/bot3.tga: 39 x 53 at 24 bits per pixel; wanted 39 x 53 at 32" } },
            { "picture cut short", "[disk]\npictures = skin\n" + tunes,
                writeBytes("skin/eq_1.tga", cutShort(tgaPicture(52, 32, 24))),
                { "disk.ini:2: skin/eq_1.tga: shorter than its pixels" } },
            { "pictures not a folder", "[disk]\npictures = nowhere\n" + tunes, {},
                { "disk.ini:2: nowhere: not a folder" } },
            { "chip tune refused", "[disk]\nchiptune = tune.thx\n" + tunes,
                writeBytes("tune.thx", bytesOf("THY!")),
                { "disk.ini:2: tune.thx: the synthesiser refuses it" } },
            { "missing scroll text", "[disk]\nscroll = gone.txt\n" + tunes, {}, { "disk.ini:2: gone.txt" } },
            { "scroll text with a zero byte", "[disk]\nscroll = s.txt\n" + tunes,
                writeBytes("s.txt", Bytes { 'a', 0, 'b' }), { "disk.ini:2: s.txt: holds a zero byte" } },
            { "entry name a disk.ini cannot hold", "[tunes]\nx/#hash.xm = A | B\n",
                writeBytes("x/#hash.xm", module(".xm")),
                { "disk.ini:2: the entry name \"#hash.xm\" cannot be written into disk.ini" } },
            { "no base disk", tunes, {}, { "disk.ini: the base disk", "give one with --base DISK" }, {} },
            { "base disk not a disk", tunes, writeBytes("junk.bin", bytesOf("nothing")),
                { "disk.ini: the base disk (for what the manifest leaves out): junk.bin: not a disk" },
                { "--base", "junk.bin" } },
            { "base disk without a chip tune", tunes,
                [](const fs::path& at) {
                    // A disk with every picture but no chip tune entry, so the chip tune can come
                    // from neither the manifest nor the base.
                    std::vector<resources::ArchiveEntry> pictures;
                    for (const resources::DiskPicture& picture : resources::diskPictures)
                        pictures.push_back({ picture.name, tgaPictureFor(picture) });
                    writeFile(at / "pictures.bin", packedDisk(pictures));
                },
                { "disk.ini: the chip tune: not in the manifest, and the base disk pictures.bin has no "
                  "spring.thx" },
                { "--base", "pictures.bin" } },
        };
        const Bytes previous = bytesOf("an earlier disk");
        // It flips before each case, so the first case and every second one after it start with an
        // earlier my.bin.
        bool outputExisted = false;
        for (const RefusalCase& c : cases) {
            SCOPED_TRACE(c.label);
            // SetUp runs once per test, so each case gets its own emptied folder and rewrites the
            // module and base disk it needs.
            folder = freshTestFolder();
            writeFile(folder / "modules/intro.xm", module(".xm"));
            writeFile(folder / "base.bin", baseDisk());
            // An empty std::function must not be called, so cases without extra files skip this
            // step.
            if (c.prepare)
                c.prepare(folder);
            writeManifest(c.manifest);
            // Every other case finds an earlier disk in the output's place.
            outputExisted = !outputExisted;
            if (outputExisted)
                writeFile(folder / "my.bin", previous);
            const RunResult result = build(c.extraArguments);
            EXPECT_EQ(result.status, 1);
            for (const std::string& part : c.expected)
                EXPECT_NE(result.err.find(part), std::string::npos) << "wanted: " << part << "\ngot:\n"
                                                                    << result.err;
            EXPECT_NE(result.err.find("no disk written"), std::string::npos) << result.err;
            // A refused build must neither replace an earlier disk nor create one where none was.
            if (outputExisted)
                EXPECT_EQ(readFile(folder / "my.bin"), previous);
            else
                EXPECT_FALSE(fs::exists(folder / "my.bin"));
            // After a refusal, no file whose name contains ".my.bin" may remain beside the output.
            for (const auto& item : fs::directory_iterator(folder))
                EXPECT_EQ(item.path().filename().string().find(".my.bin"), std::string::npos) << item.path();
        }
    }

    TEST_F(MkdiskBuild, ReportsEveryProblemNotOnlyTheFirst)
    {
        // Named as an XM, but its bytes are 100 copies of one value.
        writeFile(folder / "junk.xm", Bytes(100, 1));
        writeManifest("[disk]\nscroll = gone.txt\n[tunes]\njunk.xm = A | B\nmissing.it = C | D\n");
        const RunResult result = build();
        EXPECT_EQ(result.status, 1);
        for (const char* part :
            { "disk.ini:2:", "disk.ini:4:", "disk.ini:5:", "3 problem(s); no disk written" })
            EXPECT_NE(result.err.find(part), std::string::npos) << part << "\n" << result.err;
    }

} // namespace
} // namespace disktest
