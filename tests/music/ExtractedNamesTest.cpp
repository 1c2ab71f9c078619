// The extracted files' names under both systems' rules: forbidden characters,
// device names, the length limit and repeated names.
#include "music/ExtractedNames.h"
#include "music/TuneExtraction.h"

#include <gtest/gtest.h>

namespace music {
namespace {
    using platform::FileNameRules;

    // One row of name parts together with the name it should get under each set of rules.
    struct NameCase {
        NameParts row;
        const char* posix;
        const char* windows;
    };

    // Passes the row through extractedFileNames on its own, because numbering depends on the other
    // rows in the same call.
    std::string nameOf(const NameParts& row, FileNameRules rules)
    {
        const NameParts rows[] = { row };
        return extractedFileNames(rows, rules).at(0).name;
    }

    TEST(ExtractedNames, EachSystemGetsANameItTakes)
    {
        const NameCase cases[] = {
            { { "Skarv", "Paper Boat", ".mod" }, "Skarv - Paper Boat.mod", "Skarv - Paper Boat.mod" },
            { { "../..", "../../etc/passwd", ".xm" }, ".._.. - .._.._etc_passwd.xm",
                ".._.. - .._.._etc_passwd.xm" },
            { { "/", "/", ".it" }, "_ - _.it", "_ - _.it" },
            { { ".", ".", ".mod" }, ". - ..mod", ". - ..mod" },
            { { "a\\b", "x:y*z?", ".xm" }, "a\\b - x:y*z?.xm", "a_b - x_y_z_.xm" },
            { { "\"q\"", "<a>|b", ".xm" }, "\"q\" - <a>|b.xm", "_q_ - _a__b.xm" },
            { { "tab\there", "bell\x07", ".xm" }, "tab\there - bell\x07.xm", "tab_here - bell_.xm" },
            { { "Sk\xC3\xA4rv", "Title", ".xm" }, "Sk\xC3\xA4rv - Title.xm", "Sk\xC3\xA4rv - Title.xm" },
            // Device names count only before the first dot, in any case.
            { { "CON", "x", ".xm" }, "CON - x.xm", "CON - x.xm" },
            { { "con.", "x", ".xm" }, "con. - x.xm", "_con. - x.xm" },
            { { "Lpt7 .a", "x", ".it" }, "Lpt7 .a - x.it", "_Lpt7 .a - x.it" },
            { { "com0.", "x", ".it" }, "com0. - x.it", "com0. - x.it" },
            { { "nul", "", "" }, "nul - ", "nul -_" },
            { { "", "", "" }, " - ", " -_" },
        };
        for (const NameCase& c : cases) {
            EXPECT_EQ(nameOf(c.row, FileNameRules::posix), c.posix) << c.posix;
            EXPECT_EQ(nameOf(c.row, FileNameRules::windows), c.windows) << c.windows;
        }
    }

    TEST(ExtractedNames, LongNamesLoseTheEndOfTheTitleThenOfTheComposer)
    {
        const std::string composer(100, 'c');
        // 149 title bytes make "composer - title.xm" exactly 100 + 3 + 149 + 3 = 255 bytes.
        const std::string fits(255 - 100 - 3 - 3, 't');
        const std::string longTitle(300, 't');
        const std::string longComposer(300, 'c');
        // A two-byte UTF-8 character across the cut goes whole.
        const std::string accented = std::string(148, 't') + "\xC3\xA4" + "zz";
        const NameParts rows[] = {
            { composer, fits, ".xm" },
            { composer, longTitle, ".xm" },
            { longComposer, longTitle, ".it" },
            { composer, accented, ".xm" },
        };
        for (const FileNameRules rules : { FileNameRules::posix, FileNameRules::windows }) {
            const std::vector<ExtractedName> names = extractedFileNames(rows, rules);
            EXPECT_EQ(names[0].name, composer + " - " + fits + ".xm");
            EXPECT_FALSE(names[0].shortened);
            // Cut like row 0, then numbered apart from it.
            EXPECT_EQ(names[1].name, composer + " - " + std::string(145, 't') + " (2).xm");
            EXPECT_TRUE(names[1].shortened && names[1].numbered);
            EXPECT_EQ(names[1].name.size(), 255u);
            // The title is gone entirely and the composer is cut to 249, so 249 + 3 + 3 = 255.
            EXPECT_EQ(names[2].name, std::string(249, 'c') + " - .it");
            EXPECT_TRUE(names[2].shortened);
            // A cut at 149 would fall inside the two-byte character, so the character is dropped
            // whole, giving 148 bytes of title and 254 in all.
            EXPECT_EQ(names[3].name, composer + " - " + std::string(148, 't') + ".xm");
            EXPECT_EQ(names[3].name.size(), 254u);
        }
    }

    // Posix compares names case-sensitively, so "ME - SONG.xm" stands alone; Windows counts it as
    // a third "Me - Song.xm". A different extension never collides. Row 5's own "Song (2)"
    // collides with row 1's numbered name and becomes "(2) (2)". A " *" marks the names with the
    // numbered flag set.
    TEST(ExtractedNames, RepeatedNamesAreNumberedAndWindowsIgnoresCase)
    {
        const NameParts rows[] = {
            { "Me", "Song", ".xm" },
            { "Me", "Song", ".xm" },
            { "ME", "SONG", ".xm" },
            { "Me", "Song", ".it" },
            { "Me", "Song", ".xm" },
            { "Me", "Song (2)", ".xm" },
        };
        const auto namesUnder = [&](FileNameRules rules) {
            std::vector<std::string> names;
            for (const ExtractedName& name : extractedFileNames(rows, rules))
                names.push_back(name.name + (name.numbered ? " *" : ""));
            return names;
        };
        EXPECT_EQ(namesUnder(FileNameRules::posix),
            (std::vector<std::string> { "Me - Song.xm", "Me - Song (2).xm *", "ME - SONG.xm", "Me - Song.it",
                "Me - Song (3).xm *", "Me - Song (2) (2).xm *" }));
        EXPECT_EQ(namesUnder(FileNameRules::windows),
            (std::vector<std::string> { "Me - Song.xm", "Me - Song (2).xm *", "ME - SONG (3).xm *",
                "Me - Song.it", "Me - Song (4).xm *", "Me - Song (2) (2).xm *" }));
    }

    TEST(ExtractedNames, BuiltInTableNeedsNoChangeOnEitherSystem)
    {
        std::vector<std::string> extensions;
        // The extension comes from each entry's file name.
        for (const TuneEntry& row : tuneTable())
            extensions.emplace_back(extensionFor(row.fileName));
        std::vector<NameParts> rows;
        for (std::size_t i = 0; i < tuneTable().size(); ++i)
            rows.push_back({ tuneTable()[i].composer, tuneTable()[i].title, extensions[i] });
        for (const FileNameRules rules : { FileNameRules::posix, FileNameRules::windows }) {
            const std::vector<ExtractedName> names = extractedFileNames(rows, rules);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Every built-in row keeps "composer - title" plus its extension on both systems.
                EXPECT_EQ(names[i].name,
                    std::string(rows[i].composer) + " - " + std::string(rows[i].title) + extensions[i]);
                EXPECT_FALSE(names[i].shortened || names[i].numbered);
            }
        }
    }

} // namespace
} // namespace music
