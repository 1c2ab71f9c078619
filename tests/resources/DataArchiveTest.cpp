// Lookups and the magic test of the plain archive.
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

using fixtures::appendRawEntry;
using fixtures::Bytes;
using fixtures::bytesOf;
using fixtures::rawArchiveHeader;
using resources::ArchiveMode;
using resources::ArchiveOpenResult;
using resources::DataArchive;

namespace {

struct MatchCase {
    std::string_view requested;
    std::string_view entry;
    bool matches;
};

// The cases follow one rule. Each requested byte is compared with the entry byte at the same
// place, both as signed chars. A difference (entry minus requested) of 0, ±32 or ±64 counts as
// equal. The entry may be longer than the request, but not shorter. For example, 'a' (97) against
// '!' (33) gives -64, a match, while against 0x01 it gives -96, no match.
TEST(EntryNameMatches, FollowsTheLoosePrefixRule)
{
    const MatchCase cases[] = {
        { "eq_1.tga", "eq_1.tga", true },
        { "eq_1.tga", "EQ_1.TGA", true },
        { "bot1.tga", "bot1.tga.old", true },
        { "bot1.tga", "bot1", false },
        { ".", "N", true }, // difference 32
        { ".", "n", true }, // difference 64
        { "1", "Q", true }, // 32
        { "1", "q", true }, // 64
        { "Q", "1", true }, // -32
        { "q", "1", true }, // -64
        { "a", "b", false }, // 1
        { "a", "!", true }, // -64
        { "a", "\x01", false }, // -96
        { "\x10", "\x90", false }, // signed: -112 - 16 = -128
        { "\xC0", "\x80", true }, // signed: -128 - (-64) = -64
        { "", "anything", true },
        { "", "", true },
        { "x", "", false },
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(resources::entryNameMatches(c.requested, c.entry), c.matches)
            << '"' << c.requested << "\" vs \"" << c.entry << '"';
}

// open replaces whatever the archive held, so a single test can call it several times with
// different bytes.
class OpenedArchive : public ::testing::Test {
protected:
    void open(const Bytes& bytes)
    {
        ASSERT_EQ(archive.openBytes(bytes, ArchiveMode::plain), ArchiveOpenResult::opened);
    }
    std::optional<Bytes> read(std::string_view name) { return archive.readEntry(name); }
    DataArchive archive;
};

// By the prefix rule, "bot1.tga" and "bot1" both match "BOT1.TGA.old" first, since a case
// difference is 32 and the entry may be longer. "bot1.tga.older" is longer than every entry, so
// nothing matches it.
TEST_F(OpenedArchive, FirstMatchInArchiveOrderWins)
{
    open(fixtures::archiveOf({
        { "BOT1.TGA.old", bytesOf("old") },
        { "bot1.tga", bytesOf("new") },
        { "bot1", bytesOf("short") },
        { "EQ_1.TGA", bytesOf("eq") },
    }));
    EXPECT_EQ(archive.entryCount(), 4);
    EXPECT_EQ(read("bot1.tga"), bytesOf("old"));
    EXPECT_EQ(read("bot1"), bytesOf("old"));
    EXPECT_EQ(read("eq_1.tga"), bytesOf("eq"));
    EXPECT_EQ(read("bot1.tga.older"), std::nullopt);
    EXPECT_EQ(read("missing"), std::nullopt);
    // Lookups rescan from the start, so the order of requests does not matter.
    EXPECT_EQ(read("eq_1.tga"), bytesOf("eq"));
}

// The header count is 2, so the third entry's bytes are never examined, though they are present.
TEST_F(OpenedArchive, EntriesBeyondTheCountAreNeverFound)
{
    Bytes bytes = rawArchiveHeader(2);
    appendRawEntry(bytes, "one", bytesOf("1"));
    appendRawEntry(bytes, "two", bytesOf("22"));
    appendRawEntry(bytes, "three", bytesOf("333"));
    open(bytes);
    EXPECT_EQ(read("two"), bytesOf("22"));
    EXPECT_EQ(read("three"), std::nullopt);
}

// A 0xFF byte where a name would start ends the search even though the count is 3. A count of 5
// with a single entry ends at the end of the data.
TEST_F(OpenedArchive, EndMarkerAndEndOfFileEndTheSearch)
{
    Bytes marked = rawArchiveHeader(3);
    appendRawEntry(marked, "one", bytesOf("1"));
    marked.push_back(0xFF);
    appendRawEntry(marked, "two", bytesOf("2"));
    open(marked);
    EXPECT_EQ(read("one"), bytesOf("1"));
    EXPECT_EQ(read("two"), std::nullopt);

    Bytes ended = rawArchiveHeader(5);
    appendRawEntry(ended, "one", bytesOf("1"));
    open(ended);
    EXPECT_EQ(read("two"), std::nullopt);

    // A name that runs into the end of the file, or holds 0xFF, is no entry.
    Bytes cut = rawArchiveHeader(1);
    cut.insert(cut.end(), { 'a', 'b' });
    open(cut);
    EXPECT_EQ(read("ab"), std::nullopt);
    Bytes withMarkerInside = rawArchiveHeader(1);
    appendRawEntry(withMarkerInside,
        "a\xFF"
        "b",
        bytesOf("x"));
    open(withMarkerInside);
    EXPECT_EQ(read("a"), std::nullopt);
}

// A zero size still steps correctly to the next entry. findEntry overwrites the caller's 99 with
// 0.
TEST_F(OpenedArchive, EmptyEntriesAreFound)
{
    open(fixtures::archiveOf({ { "empty", {} }, { "after", bytesOf("x") } }));
    EXPECT_EQ(read("empty"), Bytes {});
    std::uint32_t size = 99;
    EXPECT_NE(archive.findEntry("empty", size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(read("after"), bytesOf("x"));
}

// findEntry returns the archive's own stream, positioned at the first data byte. "B" finds "b"
// because 'b' - 'B' is 32. On a miss, the caller's size (77) is left untouched.
TEST_F(OpenedArchive, FindEntryLeavesTheStreamAtTheDataAndSizeUntouchedWhenMissing)
{
    open(fixtures::archiveOf({ { "a", bytesOf("alpha") }, { "b", bytesOf("beta") } }));
    std::uint32_t size = 0;
    std::FILE* stream = archive.findEntry("B", size);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(size, 4u);
    char data[4];
    ASSERT_EQ(std::fread(data, 1, 4, stream), 4u);
    EXPECT_EQ(std::string_view(data, 4), "beta");
    size = 77;
    EXPECT_EQ(archive.findEntry("c", size), nullptr);
    EXPECT_EQ(size, 77u);
}

// A 255-byte name is read whole, and a 0x00 terminator is accepted as well as the fixture's
// default. The entries() walk keeps the first entry intact even though the walk goes out of step
// later.
TEST_F(OpenedArchive, NameLengthLimitAndTerminators)
{
    const std::string longest(255, 'n');
    const std::string tooLong = std::string(255, 'm') + "Z";
    Bytes bytes = rawArchiveHeader(4);
    appendRawEntry(bytes, longest, bytesOf("255"));
    appendRawEntry(bytes, "zero", bytesOf("0"), 0x00);
    // The 256th byte is dropped and the terminator is then misread as the
    // first size byte: everything after this entry is out of step.
    appendRawEntry(bytes, tooLong, bytesOf("256"));
    appendRawEntry(bytes, "after", bytesOf("a"));
    open(bytes);
    EXPECT_EQ(read(longest), bytesOf("255"));
    EXPECT_EQ(read("zero"), bytesOf("0"));
    EXPECT_EQ(read(tooLong), std::nullopt);

    ASSERT_FALSE(archive.entries().empty());
    EXPECT_EQ(archive.entries().front().name, longest);
}

// Ten data bytes with three cut off leaves seven, so the entry is missing, not short. The other
// two archives have a name and 0x0A terminator followed by a four-byte size far beyond the three
// data bytes, or by only one size byte.
TEST_F(OpenedArchive, EntryLargerThanTheRestOfTheArchiveIsMissing)
{
    Bytes bytes = rawArchiveHeader(1);
    appendRawEntry(bytes, "big", bytesOf("0123456789"));
    bytes.resize(bytes.size() - 3);
    open(bytes);
    std::uint32_t size = 0;
    EXPECT_EQ(archive.findEntry("big", size), nullptr);
    EXPECT_EQ(read("big"), std::nullopt);

    Bytes hugeSize = rawArchiveHeader(1);
    hugeSize.insert(hugeSize.end(), { 'h', 0x0A, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3 });
    open(hugeSize);
    EXPECT_EQ(read("h"), std::nullopt);

    Bytes cutSize = rawArchiveHeader(1);
    cutSize.insert(cutSize.end(), { 'c', 0x0A, 0x01 });
    open(cutSize);
    EXPECT_EQ(read("c"), std::nullopt);
}

struct MagicCase {
    const char* what;
    Bytes bytes;
    bool accepted;
};

TEST(ArchiveMagic, OnlyTheExactLinePasses)
{
    const std::string line(resources::archiveMagicLine);
    // The line without its final character, the line feed according to the "no line feed" case.
    const std::string bare = line.substr(0, line.size() - 1);
    std::string capital = line;
    capital[0] = 'F';
    // Adds four bytes after the text, so a refusal cannot come only from the file being too short.
    auto withTail = [](std::string head) {
        Bytes bytes = bytesOf(head);
        bytes.insert(bytes.end(), { 0xAB, 0xCD, 0, 0 });
        return bytes;
    };
    const MagicCase cases[] = {
        { "exact, spare bytes any value", rawArchiveHeader(0, 0xAB, 0xFF), true },
        { "exact line with nothing after it", bytesOf(line), true },
        { "no line feed", bytesOf(bare), false },
        { "no line feed, more text", withTail(bare + "!!!\n"), false },
        { "carriage return before the line feed", withTail(bare + "\r\n"), false },
        { "capital letter", withTail(capital), false },
        { "empty file", {}, false },
        { "blank first line", withTail("\n" + line), false },
    };
    // An accepted open prints nothing and leaves the archive open. A refused one prints the
    // refusal line and leaves it closed.
    for (const MagicCase& c : cases) {
        DataArchive archive;
        ::testing::internal::CaptureStdout();
        const ArchiveOpenResult result = archive.openBytes(c.bytes, ArchiveMode::plain);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        if (c.accepted) {
            EXPECT_EQ(result, ArchiveOpenResult::opened) << c.what;
            EXPECT_EQ(printed, "") << c.what;
            EXPECT_TRUE(archive.isOpen()) << c.what;
        } else {
            EXPECT_EQ(result, ArchiveOpenResult::wrongMagic) << c.what;
            EXPECT_EQ(printed, "Farlo dansar visst i tanga!\n") << c.what;
            EXPECT_FALSE(archive.isOpen()) << c.what;
        }
    }
}

// A missing file gives cannotOpen in both modes, and reading from the unopened archive gives
// nullopt.
TEST(ArchiveOpen, MissingFileCannotBeOpened)
{
    DataArchive archive;
    EXPECT_EQ(archive.open("no-such-dir/data.bin", ArchiveMode::packed), ArchiveOpenResult::cannotOpen);
    EXPECT_EQ(archive.open("no-such-dir/data.bin", ArchiveMode::plain), ArchiveOpenResult::cannotOpen);
    EXPECT_FALSE(archive.isOpen());
    EXPECT_EQ(archive.readEntry("x"), std::nullopt);
}

} // namespace
