// Packed disks with an entry table: one stream that still unpacks whole,
// entries inflated one at a time, the same bytes from any number of workers,
// damage found at open or when an entry is read, and lookups through the name
// index that agree with a walk from the first entry.
#include "resources/EntryTable.h"
#include "resources/ArchiveFormat.h"
#include "resources/ByteReader.h"
#include "resources/PackedDiskWriter.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using fixtures::Bytes;
using fixtures::bytesOf;
using fixtures::randomBytes;
using resources::ArchiveBacking;
using resources::ArchiveEntry;
using resources::ArchiveMode;
using resources::ArchiveOpenResult;
using resources::DataArchive;

namespace {

// Five entries of different kinds: random bytes, an empty entry, a long run of one value, a short
// random entry and a text entry. The tests below pick entries and table records by position, so
// the order matters.
std::vector<ArchiveEntry> sampleEntries()
{
    return {
        { "main.tga", randomBytes(70000, 1) },
        { "empty", {} },
        { "glacier_dawn.xm", Bytes(300000, 0x41) },
        { "spring.thx", randomBytes(77, 2) },
        { "disk.ini", bytesOf("[tunes]\nglacier_dawn.xm = Me | Light\n") },
    };
}

// recordDamage appends here. SetUp clears it for each test, and the damage test clears it again
// before each open, so the count it checks covers one open.
std::vector<std::string> damageReports;
void recordDamage(std::string_view problem)
{
    damageReports.emplace_back(problem);
}

// Where the table starts in a packed disk.
std::size_t tableStart(const Bytes& disk)
{
    // The little-endian value at byte 0 counts the bytes between the header and the table, so the
    // table follows the packed stream directly: with a value of 1000 it starts at packedHeaderSize
    // + 1000.
    return resources::packedHeaderSize + resources::readU32LittleEndianAt(disk, 0);
}

resources::EntryTable tableOf(const Bytes& disk)
{
    // The table runs from its start to the end of the disk. A failed decode is reported as a test
    // failure, and an empty table is returned so that the caller keeps running.
    auto table = resources::decodeEntryTable(std::span(disk).subspan(tableStart(disk)));
    EXPECT_TRUE(table.has_value());
    return table.value_or(resources::EntryTable {});
}

Bytes withTable(Bytes disk, const resources::EntryTable& table)
{
    // Cutting at the table start drops the old table whatever its length, so an edited table of
    // another length still ends the disk and the packed stream before it stays byte for byte as
    // packed.
    disk.resize(tableStart(disk));
    const Bytes encoded = resources::encodeEntryTable(table);
    disk.insert(disk.end(), encoded.begin(), encoded.end());
    return disk;
}

class TableDisk : public ::testing::Test {
protected:
    void SetUp() override { damageReports.clear(); }
    ArchiveOpenResult open(const Bytes& disk)
    {
        // The fixture reuses one archive for several opens in a test, so the report hook is set
        // again on every open.
        archive.setDamageReport(recordDamage);
        ::testing::internal::CaptureStdout();
        const ArchiveOpenResult result = archive.openBytes(disk, ArchiveMode::packed);
        // What the open prints goes to stdout and is kept in printed, so that a refused disk can
        // be checked for its message.
        printed = ::testing::internal::GetCapturedStdout();
        return result;
    }
    DataArchive archive;
    std::string printed;
};

TEST_F(TableDisk, IsOneStreamThatUnpacksWholeAndOpensWithoutUnpacking)
{
    const auto entries = sampleEntries();
    const Bytes disk = resources::packEntries(entries);
    Bytes unpacked;
    // Unpacking the whole stream must give exactly the plain archive that the fixtures build from
    // the same entries, so a disk with a table still reads where only whole unpacking is
    // available.
    ASSERT_EQ(resources::unpackArchive(disk, unpacked), resources::UnpackResult::unpacked);
    EXPECT_EQ(unpacked, fixtures::archiveOf(entries));

    // A packed disk whose table is sound is served from the table (entryTable backing) instead of
    // being unpacked whole.
    ASSERT_EQ(open(disk), ArchiveOpenResult::opened);
    EXPECT_EQ(archive.backing(), ArchiveBacking::entryTable);
    EXPECT_EQ(archive.entryCount(), entries.size());
    for (const auto& entry : entries)
        EXPECT_EQ(archive.readEntry(entry.name), entry.data) << entry.name;
    std::vector<ArchiveEntry> all;
    EXPECT_EQ(archive.readAllEntries(all), resources::EntryWalk::complete);
    ASSERT_EQ(all.size(), entries.size());
    // readAllEntries keeps the packing order, so index i on both sides is the same entry.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(all[i].name == entries[i].name && all[i].data == entries[i].data) << i;

    // From a file too, and a disk of no entries.
    const char* path = "table-disk.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(disk.data()), disk.size());
    DataArchive fromFile;
    ASSERT_EQ(fromFile.open(path, ArchiveMode::packed), ArchiveOpenResult::opened);
    EXPECT_EQ(fromFile.backing(), ArchiveBacking::entryTable);
    // The request "GLACIER" reaches entries[2] ("glacier_dawn.xm") through the loose name rule,
    // which ignores case and accepts a prefix, as the in-memory test at the end also shows.
    EXPECT_EQ(fromFile.readEntry("GLACIER"), entries[2].data);
    std::remove(path);
    // A disk of no entries still opens through its table, and any lookup gives nullopt.
    ASSERT_EQ(open(resources::packEntries({})), ArchiveOpenResult::opened);
    EXPECT_EQ(archive.backing(), ArchiveBacking::entryTable);
    EXPECT_EQ(archive.readEntry("x"), std::nullopt);
}

TEST_F(TableDisk, SameBytesWhateverTheNumberOfWorkers)
{
    std::vector<ArchiveEntry> entries = sampleEntries();
    // Twelve more entries of 1000, 6000, … up to 56000 random bytes give the workers several
    // entries to share. Each output must equal the one-worker disk byte for byte.
    for (unsigned i = 0; i < 12; ++i)
        entries.push_back({ "tune" + std::to_string(i) + ".mod", randomBytes(1000 + 5000 * i, 10 + i) });
    const Bytes one = resources::packEntries(entries, 1);
    for (const unsigned workers : { 2u, 3u, 8u })
        EXPECT_TRUE(resources::packEntries(entries, workers) == one) << workers << " workers";
}

struct TableDamage {
    const char* what;
    void (*damage)(Bytes& disk);
    // True when the disk still opens, through its table or else by unpacking the whole stream.
    // False when the open is refused.
    bool opens; // through the table or else by unpacking whole
};

TEST_F(TableDisk, AnUnsoundTableLeavesTheStreamToDecide)
{
    const auto entries = sampleEntries();
    // The five faults in the table leave a sound stream, so the disk must open by unpacking whole.
    // The last two faults hit the stream or the archive header, and the open must fail.
    const TableDamage cases[] = {
        { "table check value", [](Bytes& d) { d.back() ^= 1; }, true },
        { "table cut short", [](Bytes& d) { d.resize(d.size() - 5); }, true },
        { "table record out of step",
            [](Bytes& d) {
                auto table = tableOf(d);
                // Shifting the second record's offset by one puts it out of step with where that
                // entry lies in the unpacked stream.
                table.records[1].recordOffset += 1;
                d = withTable(d, table);
            },
            true },
        { "table names another stream",
            [](Bytes& d) {
                auto table = tableOf(d);
                // A changed stream check value makes the table describe a stream other than the
                // one on the disk.
                table.streamAdler ^= 1;
                d = withTable(d, table);
            },
            true },
        { "table names a byte the format cannot carry",
            [](Bytes& d) {
                auto table = tableOf(d);
                // A newline in a name is a byte that the archive format cannot hold, so the table
                // cannot describe this stream.
                table.records[0].name[1] = '\n';
                d = withTable(d, table);
            },
            true },
        { "stream trailer damaged", [](Bytes& d) { d[tableStart(d) - 1] ^= 1; }, false },
        { "archive header damaged", [](Bytes& d) { d[resources::packedHeaderSize + 4] ^= 0x10; }, false },
    };
    for (const TableDamage& c : cases) {
        Bytes disk = resources::packEntries(entries);
        c.damage(disk);
        if (!c.opens) {
            // When the stream itself is damaged, nothing is left to read: the open reports
            // wrongMagic and prints exactly this one line.
            EXPECT_EQ(open(disk), ArchiveOpenResult::wrongMagic) << c.what;
            EXPECT_EQ(printed, "Farlo dansar visst i tanga!\n") << c.what;
            continue;
        }
        ASSERT_EQ(open(disk), ArchiveOpenResult::opened) << c.what;
        // The unpacked backing shows that the table was passed over. Every entry must still come
        // back intact from the whole unpacked stream.
        EXPECT_EQ(archive.backing(), ArchiveBacking::unpacked) << c.what;
        for (const auto& entry : entries)
            EXPECT_EQ(archive.readEntry(entry.name), entry.data) << c.what << ": " << entry.name;
    }
}

TEST_F(TableDisk, ADamagedEntryIsReportedByNameOnceAndNeverHandedOut)
{
    const auto entries = sampleEntries();
    struct EntryDamage {
        const char* what;
        std::size_t entry;
        void (*damage)(Bytes& disk);
    };
    const EntryDamage cases[] = {
        { "a packed byte in the entry's segment", 0,
            [](Bytes& d) {
                const auto record = tableOf(d).records[0];
                // packedOffset counts from the end of the header. For a segment of, say, 100
                // bytes, the flipped byte is its 51st, inside the entry's compressed data.
                d[resources::packedHeaderSize + record.packedOffset + record.packedSize / 2] ^= 0x20;
            } },
        { "the table's check value for its data", 2,
            [](Bytes& d) {
                auto table = tableOf(d);
                // The data itself is sound, but its check value in the table no longer matches, so
                // the entry must still count as damaged.
                table.records[2].dataCrc ^= 1;
                d = withTable(d, table);
            } },
        { "a name that is not the stream's", 2,
            [](Bytes& d) {
                auto table = tableOf(d);
                // The name differs from the stream's only in case. Loose lookup would accept it,
                // but the table's name must equal the stream's exactly.
                table.records[2].name = "glacier_dawn.XM";
                d = withTable(d, table);
            } },
        { "a size beyond what the segment can hold", 4,
            [](Bytes& d) {
                // The last entry claims 2 GiB, and the table and the header
                // an unpacked archive long enough for it.
                auto table = tableOf(d);
                auto& last = table.records[4];
                last.size = 0x7FFFFFF0;
                // The sum puts the end of the unpacked archive just past the claimed data, so the
                // lengths agree and only the segment's real size can expose the claim.
                table.unpackedLength
                    = last.recordOffset + static_cast<std::uint32_t>(last.name.size()) + 5 + last.size;
                // Bytes 4 to 7 of the disk get the same length, little-endian, so the header
                // agrees with the edited table and the open still takes the table.
                for (int i = 0; i < 4; ++i)
                    d[4 + i] = static_cast<std::uint8_t>(table.unpackedLength >> (8 * i));
                d = withTable(d, table);
            } },
    };
    for (const EntryDamage& c : cases) {
        Bytes disk = resources::packEntries(entries);
        c.damage(disk);
        damageReports.clear();
        ASSERT_EQ(open(disk), ArchiveOpenResult::opened) << c.what;
        // Without the table, the checks below would test the unpacking path instead, so the case
        // is failed and skipped.
        if (archive.backing() != ArchiveBacking::entryTable) {
            ADD_FAILURE() << c.what << ": the table was not taken";
            continue;
        }
        const std::string name = archive.entries()[c.entry].name;
        EXPECT_EQ(archive.readEntry(name), std::nullopt) << c.what;
        // The problem text starts with the entry's name, then the damage phrase.
        EXPECT_TRUE(archive.entryProblem().starts_with(name + ": damaged on the disk"))
            << archive.entryProblem();
        std::uint32_t size = 0;
        // findEntry refuses the damaged entry too, and must not add a second report: the count
        // below stays one after both calls.
        EXPECT_EQ(archive.findEntry(name, size), nullptr) << c.what;
        ASSERT_EQ(damageReports.size(), 1u) << c.what;
        EXPECT_EQ(damageReports[0], archive.entryProblem());
        // The other entries are as they were.
        const std::size_t other = c.entry == 3 ? 4 : 3;
        EXPECT_EQ(archive.readEntry(entries[other].name), entries[other].data) << c.what;
        EXPECT_TRUE(archive.entryProblem().empty());
        std::vector<ArchiveEntry> all;
        // The full walk stops at the damaged entry and reports truncated, handing out only what
        // came before it.
        EXPECT_EQ(archive.readAllEntries(all), resources::EntryWalk::truncated) << c.what;
    }
}

// The loose rule of a walk from the first entry, to compare the index with.
std::optional<std::size_t> firstMatchByWalk(const std::vector<ArchiveEntry>& entries, std::string_view name)
{
    // The first entry in order that matches wins, which is the result that every backing's index
    // must reproduce.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (resources::entryNameMatches(name, entries[i].name))
            return i;
    return std::nullopt;
}

TEST(EntryIndex, FindsWhatAWalkFromTheFirstEntryFinds)
{
    // Few letters, so that prefixes, case and the rule's odd pairs meet often.
    const std::string alphabet = std::string("aAbB!Aa.nN1qQ@`") + "\x01\xC0\x80\xE0";
    // A fixed seed makes every run draw the same names and queries.
    std::mt19937 random(7);
    auto randomName = [&](std::size_t longest) {
        // Lengths run from 1 to longest. The queries below go up to 6 letters, one more than the
        // longest entry name.
        std::string name(1 + random() % longest, ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        return name;
    };
    std::vector<ArchiveEntry> entries;
    // Each entry's data is its index as text, so a wrong hit shows up as different data even when
    // names collide.
    for (int i = 0; i < 300; ++i)
        entries.push_back({ randomName(5), bytesOf(std::to_string(i)) });

    const Bytes plain = fixtures::archiveOf(entries);
    DataArchive fromPlain;
    DataArchive fromTable;
    DataArchive fromList;
    ASSERT_EQ(fromPlain.openBytes(plain, ArchiveMode::plain), ArchiveOpenResult::opened);
    ASSERT_EQ(
        fromTable.openBytes(resources::packEntries(entries), ArchiveMode::packed), ArchiveOpenResult::opened);
    ASSERT_EQ(fromList.openEntries(entries), ArchiveOpenResult::opened);
    ASSERT_EQ(fromTable.backing(), ArchiveBacking::entryTable);
    ASSERT_EQ(fromList.backing(), ArchiveBacking::entries);
    for (int i = 0; i < 3000; ++i) {
        const std::string name = randomName(6);
        const auto walked = firstMatchByWalk(entries, name);
        // The expected result is nullopt when the walk finds nothing, and otherwise the data of
        // the first entry that matches.
        const auto expected = walked ? std::optional(entries[*walked].data) : std::nullopt;
        EXPECT_EQ(fromPlain.readEntry(name), expected) << name;
        EXPECT_EQ(fromTable.readEntry(name), expected) << name;
        EXPECT_EQ(fromList.readEntry(name), expected) << name;
    }
}

TEST(EntryIndex, EntriesGivenInMemoryFollowTheSameRules)
{
    DataArchive archive;
    ASSERT_EQ(archive.openEntries({
                  { "BOT1.TGA.old", bytesOf("old") },
                  { "bot1.tga", bytesOf("new") },
                  { "EQ_1.TGA", bytesOf("eq") },
                  { "empty", {} },
              }),
        ArchiveOpenResult::opened);
    EXPECT_EQ(archive.entryCount(), 4);
    // "bot1.tga" matches "BOT1.TGA.old" by case and prefix. Since that entry comes first, its
    // "old" data wins over the exact match later on.
    EXPECT_EQ(archive.readEntry("bot1.tga"), bytesOf("old"));
    EXPECT_EQ(archive.readEntry("eq_1.tga"), bytesOf("eq"));
    EXPECT_EQ(archive.readEntry("empty"), Bytes {});
    // The request is longer than every entry name, so no entry matches it.
    EXPECT_EQ(archive.readEntry("bot1.tga.older"), std::nullopt);
    // The size starts at 9 so that the check below shows findEntry overwrote it.
    std::uint32_t size = 9;
    // findEntry hands out a stream positioned at the entry's data and its size in bytes, so the
    // next two bytes read are the entry itself.
    std::FILE* stream = archive.findEntry("eq_1", size);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(size, 2u);
    char data[2];
    ASSERT_EQ(std::fread(data, 1, 2, stream), 2u);
    EXPECT_EQ(std::string_view(data, 2), "eq");
}

} // namespace
