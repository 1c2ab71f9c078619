// The command line and the disk search, as functions.
#include "app/CommandLine.h"
#include "resources/DiskSearch.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One argument list and what parseCommandLine must make of it; newInstance defaults to false, so
// only the rows that pass --new-instance set it.
struct LineCase {
    std::vector<std::string> arguments;
    app::CommandAction action;
    std::vector<std::string> paths;
    bool newInstance = false;
};

// The rows pin the parsing rules: "--" turns every later argument into a path, even "--help" and
// "--new-instance"; "--new-instance" may sit between paths and is taken out of them; a help option
// after a path still gives showHelp with no paths; an empty argument or an unknown option refuses
// even after a good path.
TEST(CommandLine, EachArgumentListGivesItsAction)
{
    using enum app::CommandAction;
    const LineCase cases[] = {
        { {}, play, {} },
        { { "my.bin" }, play, { "my.bin" } },
        { { "/disks/my.bin" }, play, { "/disks/my.bin" } },
        { { "-" }, play, { "-" } },
        { { "--", "-odd.bin" }, play, { "-odd.bin" } },
        { { "--", "--help" }, play, { "--help" } },
        { { "a.xm", "b.it", "mods/" }, play, { "a.xm", "b.it", "mods/" } },
        { { "--", "a.xm", "--new-instance" }, play, { "a.xm", "--new-instance" } },
        { { "--new-instance" }, play, {}, true },
        { { "a.xm", "--new-instance", "b.xm" }, play, { "a.xm", "b.xm" }, true },
        { { "--help" }, showHelp, {} },
        { { "-h" }, showHelp, {} },
        { { "my.bin", "--help" }, showHelp, {} },
        { { "--version" }, showVersion, {} },
        { { "--verbose" }, refuse, {} },
        { { "-x" }, refuse, {} },
        { { "" }, refuse, {} },
        { { "a.xm", "" }, refuse, {} },
    };
    for (const LineCase& c : cases) {
        const app::CommandLine line = app::parseCommandLine(c.arguments);
        // Each argument is wrapped in brackets, so an empty one still shows as "[]" in a failure
        // message.
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += "[" + argument + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.paths, c.paths) << shown;
        EXPECT_EQ(line.newInstance, c.newInstance) << shown;
        // A refusal must carry its own message, prefixed with the program name and on one line.
        if (line.action == refuse) {
            EXPECT_TRUE(line.error.starts_with("musicdisk: ")) << shown << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << shown << line.error;
        }
    }
}

// The usage text must name every option, variable, default and section listed here; the version
// text must be exactly one line.
TEST(CommandLine, UsageNamesEverythingItIsAskedToAndVersionIsOneLine)
{
    const std::string usage = app::usageText();
    for (const char* word : { "usage: musicdisk [--new-instance] [PATH]", "MODULE...", "FOLDER", "--help",
             "--version", "MUSICDISK_AUDIO", "MUSICDISK_MESSAGEBOX", "XDG_DATA_HOME", "XDG_DATA_DIRS",
             "/usr/local/share:/usr/share", "./data.bin", "Exit status" })
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    const std::string version = app::versionText();
    EXPECT_TRUE(version.starts_with("musicdisk ")) << version;
    // The first newline sitting at the last position means there is exactly one, and it ends the
    // text.
    EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

// An environment and the full list of places to look, in search order.
struct SearchCase {
    const char* name;
    resources::SearchEnvironment environment;
    std::vector<std::string> places;
};

// As the cases fill it, the environment holds the data home, the data dirs, the home folder and,
// optionally, a program folder. "data.bin" always comes first. In "::x:/a::/" the empty entries
// and the relative "x" are dropped, while "/" gives "/musicdisk/data.bin". A relative data home is
// dropped without falling back to the home folder. "/a" and "/a/" count as one place. A non-empty
// program folder replaces all the XDG places and is joined to "data.bin" without the "musicdisk"
// folder.
TEST(DiskSearch, PlacesComeInOrderFromTheEnvironment)
{
    const SearchCase cases[] = {
        { "defaults", { nullptr, nullptr, "/home/u" },
            { "data.bin", "/home/u/.local/share/musicdisk/data.bin", "/usr/local/share/musicdisk/data.bin",
                "/usr/share/musicdisk/data.bin" } },
        { "empty values are defaults", { "", "", "/home/u" },
            { "data.bin", "/home/u/.local/share/musicdisk/data.bin", "/usr/local/share/musicdisk/data.bin",
                "/usr/share/musicdisk/data.bin" } },
        { "no home at all", { nullptr, "/opt/share", nullptr },
            { "data.bin", "/opt/share/musicdisk/data.bin" } },
        { "set values", { "/d/home", "/a:/b/", "/home/u" },
            { "data.bin", "/d/home/musicdisk/data.bin", "/a/musicdisk/data.bin", "/b/musicdisk/data.bin" } },
        { "relative and empty entries skipped", { "rel/home", "::x:/a::/", "/home/u" },
            { "data.bin", "/a/musicdisk/data.bin", "/musicdisk/data.bin" } },
        { "a place named twice is searched once", { "/a", "/a:/b:/a/", nullptr },
            { "data.bin", "/a/musicdisk/data.bin", "/b/musicdisk/data.bin" } },
        // Where a program's data lies beside it, its folder replaces the XDG ones.
        { "the program's folder", { "/d/home", "/a", "/home/u", "C:\\Program Files\\musicdisk\\" },
            { "data.bin", "C:\\Program Files\\musicdisk\\data.bin" } },
        { "an empty program folder is none", { nullptr, "/a", nullptr, "" },
            { "data.bin", "/a/musicdisk/data.bin" } },
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(resources::diskSearchPlaces(c.environment), c.places) << c.name;
}

TEST(DiskSearch, TheFirstExistingPlaceWinsAndNoneGivesTheCurrentFolderName)
{
    // With no home, the places are "data.bin", "/h/musicdisk/data.bin", "/a/musicdisk/data.bin"
    // and "/b/musicdisk/data.bin", in that order.
    const resources::SearchEnvironment environment { "/h", "/a:/b", nullptr };
    // The predicate stands in for the file system: a path exists only if it is in the set.
    const auto findAmong = [&](std::set<std::string> existing) {
        return resources::findDisk(
            environment, [&](const std::string& path) { return existing.contains(path); });
    };
    EXPECT_EQ(findAmong({}), "data.bin");
    EXPECT_EQ(findAmong({ "/b/musicdisk/data.bin" }), "/b/musicdisk/data.bin");
    EXPECT_EQ(findAmong({ "/a/musicdisk/data.bin", "/b/musicdisk/data.bin" }), "/a/musicdisk/data.bin");
    EXPECT_EQ(findAmong({ "/h/musicdisk/data.bin", "/a/musicdisk/data.bin" }), "/h/musicdisk/data.bin");
    // Even with the data home present, the current folder's data.bin wins because it is searched
    // first.
    EXPECT_EQ(findAmong({ "data.bin", "/h/musicdisk/data.bin" }), "data.bin");
}

} // namespace
