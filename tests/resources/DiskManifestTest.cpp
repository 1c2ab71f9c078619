// The disk manifest parser: accepted texts, every fault with its line, and the
// writer's round trip.
#include "resources/DiskManifest.h"

#include <gtest/gtest.h>

#include <string>

using resources::DiskManifest;
using resources::ManifestProblem;
using resources::parseDiskManifest;

namespace {

std::vector<ManifestProblem> parse(std::string_view text, DiskManifest& manifest)
{
    return parseDiskManifest(text, manifest);
}

// Puts one message per line, so "" means no problems and a failed assertion shows every problem.
std::string describeAll(const std::vector<ManifestProblem>& problems)
{
    std::string text;
    for (const ManifestProblem& problem : problems)
        text += resources::describeManifestProblem(problem) + "\n";
    return text;
}

TEST(DiskManifest, ReadsSettingsAndTunesInOrder)
{
    const std::string text = "# a disk\n"
                             "[disk]\n"
                             "scroll = scroll.txt      # optional\n"
                             "chiptune=tune.thx\n"
                             "pictures =  skin/  \n"
                             "\n"
                             "[tunes]                  ; play order\n"
                             "modules/intro.xm = Lumen | Glacier Dawn\n"
                             "  modules/boat.mod = Skarv|Paper Boat|mono\n"
                             "c.it = Xylo | C#minor; \t| MONO\n";
    DiskManifest manifest;
    ASSERT_EQ(describeAll(parse(text, manifest)), "");
    EXPECT_EQ(manifest.scroll.value, "scroll.txt");
    EXPECT_EQ(manifest.scroll.line, 3);
    EXPECT_EQ(manifest.chiptune.value, "tune.thx");
    EXPECT_EQ(manifest.pictures.value, "skin/");
    EXPECT_EQ(manifest.pictures.line, 5);
    ASSERT_EQ(manifest.tunes.size(), 3u);
    EXPECT_EQ(manifest.tunes[0].source, "modules/intro.xm");
    EXPECT_EQ(manifest.tunes[0].composer, "Lumen");
    EXPECT_EQ(manifest.tunes[0].title, "Glacier Dawn");
    EXPECT_EQ(manifest.tunes[0].flags, 0u);
    EXPECT_EQ(manifest.tunes[0].line, 8);
    EXPECT_EQ(manifest.tunes[1].source, "modules/boat.mod");
    EXPECT_EQ(manifest.tunes[1].title, "Paper Boat");
    EXPECT_EQ(manifest.tunes[1].flags, resources::monoTuneFlag);
    // A "#" or ";" inside a word is text, after a blank a comment.
    EXPECT_EQ(manifest.tunes[2].title, "C#minor;");
    EXPECT_EQ(manifest.tunes[2].flags, resources::monoTuneFlag);
}

struct TextCase {
    const char* label;
    std::string text;
    std::size_t tunes;
};

// Each text must parse with no problem and the given tune count. 999 tunes is the most allowed.
// "a.xm = A | " is 11 bytes, so with 1013 'b' the line is exactly 1024 bytes and still accepted.
TEST(DiskManifest, AcceptsTheTextForms)
{
    const TextCase cases[] = {
        { "tunes only", "[tunes]\na.xm = A | B\n", 1 },
        { "no final line feed", "[tunes]\na.xm = A | B", 1 },
        { "CRLF", "[disk]\r\nscroll = s.txt\r\n\r\n[tunes]\r\na.xm = A | B\r\nb.xm = C | D | mono\r\n", 2 },
        { "byte order mark", "\xEF\xBB\xBF[tunes]\na.xm = A | B\n", 1 },
        { "empty [disk] section", "[disk]\n[tunes]\na.xm = A | B\n", 1 },
        { "sections in either order", "[tunes]\na.xm = A | B\n[disk]\nscroll = s\n", 1 },
        { "section names ignore case", "[ Tunes ]\na.xm = A | B\n", 1 },
        { "comments and blanks", ";c\n  # c\n\n\t\n[tunes] # c\na.xm = A | B ; c\n", 1 },
        { "UTF-8 names", "[tunes]\na.xm = Sk\xC3\xA4rv | \xE2\x99\xAB\n", 1 },
        { "\"=\" in a title", "[tunes]\na.xm = A | x=y\n", 1 },
        { "999 tunes",
            "[tunes]\n" +
                [] {
                    std::string rows;
                    for (int i = 0; i < 999; ++i)
                        rows += std::to_string(i) + ".xm = A | B\n";
                    return rows;
                }(),
            999 },
        { "a line of 1024 bytes", "[tunes]\na.xm = A | " + std::string(1024 - 11, 'b') + "\n", 1 },
    };
    for (const TextCase& c : cases) {
        DiskManifest manifest;
        EXPECT_EQ(describeAll(parse(c.text, manifest)), "") << c.label;
        EXPECT_EQ(manifest.tunes.size(), c.tunes) << c.label;
    }
}

struct FaultCase {
    const char* label;
    std::string text;
    std::string firstProblem; // as describeManifestProblem words it
};

TEST(DiskManifest, ReportsEachFaultWithItsLine)
{
    const std::string good = "[tunes]\na.xm = A | B\n";
    std::string tooMany = "[tunes]\n";
    for (int i = 0; i < 10000; ++i)
        tooMany += "t" + std::to_string(i) + ".xm = A | B\n";
    const FaultCase cases[] = {
        { "empty text", "", "no tunes: a disk needs 1 to 999 rows under [tunes]" },
        { "empty [tunes]", "[disk]\n[tunes]\n\n",
            "line 2: no tunes: a disk needs 1 to 999 rows under [tunes]" },
        { "only comments", "# nothing\n", "no tunes: a disk needs 1 to 999 rows under [tunes]" },
        { "setting before a section", "a.xm = A | B\n" + good,
            "line 1: a setting before the first section ([disk] or [tunes])" },
        { "unknown section", good + "[extra]\nx = y\n",
            "line 3: unknown section [extra] (known: [disk], [tunes])" },
        { "unclosed header", "[tunes\na.xm = A | B\n", "line 1: a section header must end with \"]\"" },
        { "section twice", good + "[tunes]\nb.xm = C | D\n",
            "line 3: section [tunes] already began on line 1" },
        { "no equals sign", good + "just words\n", "line 3: expected NAME = VALUE or a [section]" },
        { "nothing before =", good + " = A | B\n", "line 3: nothing before \"=\"" },
        { "unknown setting", "[disk]\nskin = x\n" + good,
            "line 2: unknown setting \"skin\" in [disk] (known: scroll, chiptune, pictures)" },
        { "duplicate setting", "[disk]\nscroll = a\nSCROLL = b\n" + good,
            "line 3: scroll is already set on line 2" },
        { "empty setting", "[disk]\nchiptune =\n" + good, "line 2: chiptune needs a value" },
        { "duplicate tune", good + "a.xm = C | D\n", "line 3: \"a.xm\" is already listed on line 2" },
        { "no title", good + "b.xm = A\n", "line 3: a tune needs COMPOSER | TITLE after \"=\"" },
        { "empty composer", good + "b.xm = | B\n", "line 3: a tune needs a composer and a title" },
        { "empty title", good + "b.xm = A |  \n", "line 3: a tune needs a composer and a title" },
        { "unknown flag", good + "b.xm = A | B | stereo\n", "line 3: unknown flag \"stereo\" (known: mono)" },
        { "empty flag", good + "b.xm = A | B | mono |\n", "line 3: unknown flag \"\" (known: mono)" },
        { "1000 tunes and more", tooMany, "line 1001: more than 999 tunes" },
        { "line too long", good + "b.xm = A | " + std::string(1024, 'b') + "\n",
            "line 3: line longer than 1024 bytes" },
        { "zero byte", good + std::string("b.xm = A\0 | B\n", 14),
            "line 3: a zero byte: this is not a text file" },
        { "Latin-1 byte", good + "b.xm = Sk\xE4rv | B\n", "line 3: not UTF-8 text" },
        { "overlong UTF-8", good + "b.xm = \xC0\xAF | B\n", "line 3: not UTF-8 text" },
        { "UTF-8 surrogate", good + "b.xm = \xED\xA0\x80 | B\n", "line 3: not UTF-8 text" },
        { "cut UTF-8", good + "b.xm = A | \xE2\x99\n", "line 3: not UTF-8 text" },
    };
    for (const FaultCase& c : cases) {
        DiskManifest manifest;
        const std::vector<ManifestProblem> problems = parse(c.text, manifest);
        ASSERT_FALSE(problems.empty()) << c.label;
        EXPECT_EQ(resources::describeManifestProblem(problems.front()), c.firstProblem) << c.label;
    }
}

// All three bad lines are reported, not only the first: the unknown setting x, a tune with no
// title, and the unknown flag. The manifest is reused for the second parse. Its 5000 bad lines
// fill maxManifestProblems, and one closing entry follows, hence the + 1.
TEST(DiskManifest, ReportsEveryProblemAndStopsAfterAHundred)
{
    DiskManifest manifest;
    const auto problems = parse("[disk]\nx = 1\n[tunes]\na.xm = A\nb.xm = B | C | loud\n", manifest);
    ASSERT_EQ(problems.size(), 3u) << describeAll(problems);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[1].line, 4);
    EXPECT_EQ(problems[2].line, 5);

    std::string garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += "\x01\xFF\x80 garbage\n";
    const auto many = parse(garbage, manifest);
    ASSERT_EQ(many.size(), resources::maxManifestProblems + 1);
    EXPECT_EQ(many.back().message, "too many problems; the rest is not read");
}

TEST(DiskManifest, FormattedTextParsesBack)
{
    DiskManifest original;
    // Values that begin with ";" or "#" right after "=" or "|" are text here. The formatted output
    // must keep them as text rather than turning them into comments, and likewise "=" inside a
    // title and UTF-8 names.
    ASSERT_EQ(describeAll(parse("[disk]\nscroll = scroll.txt\n[tunes]\n"
                                "a.xm = Lumen | Glacier Dawn\nb.mod = Sk\xC3\xA4rv | x=y | mono\n"
                                "c.it =;semi |#hash\n",
                  original)),
        "");
    const std::string text = resources::formatDiskManifest(original);
    DiskManifest again;
    ASSERT_EQ(describeAll(parse(text, again)), "") << text;
    EXPECT_EQ(again.scroll.value, original.scroll.value);
    // A setting absent from the original must stay absent after formatting.
    EXPECT_FALSE(again.chiptune.present());
    ASSERT_EQ(again.tunes.size(), original.tunes.size());
    for (std::size_t i = 0; i < again.tunes.size(); ++i) {
        EXPECT_EQ(again.tunes[i].source, original.tunes[i].source);
        EXPECT_EQ(again.tunes[i].composer, original.tunes[i].composer);
        EXPECT_EQ(again.tunes[i].title, original.tunes[i].title);
        EXPECT_EQ(again.tunes[i].flags, original.tunes[i].flags);
    }
}

} // namespace
