// Packed disks: round trips through packArchive and the refusal of packed
// files that do not unpack.
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/ByteReader.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

using fixtures::Bytes;
using fixtures::bytesOf;
using fixtures::randomBytes;
using resources::ArchiveMode;
using resources::ArchiveOpenResult;
using resources::DataArchive;
using resources::UnpackResult;

namespace {

// Writes value into the four bytes at offset, lowest byte first, overwriting in place without
// growing the vector, so offset + 4 must not pass the end. For example, 0x01020304 at offset 0
// becomes 04 03 02 01. The damage cases use it to rewrite the packed length at offset 0 and the
// unpacked length at offset 4.
void putLe32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The archive includes an empty entry, and junk is appended after the packed stream. The unpacked
// bytes must equal the plain archive exactly, and the file path and the memory path must then give
// back the same entry data.
TEST(PackedArchive, RoundTripsThroughFileAndMemory)
{
    const std::vector<resources::ArchiveEntry> entries = {
        { "main.tga", randomBytes(5000, 1) },
        { "empty", {} },
        { "spring.thx", randomBytes(77, 2) },
    };
    const Bytes archive = fixtures::archiveOf(entries);
    // Not const, because the trailing junk is appended to it below.
    Bytes packed = resources::packArchive(archive);
    packed.insert(packed.end(), { 'j', 'u', 'n', 'k' }); // ignored after the stream

    // The stream is scrambled: no zlib header in sight.
    EXPECT_NE(packed[8], 0x78);

    Bytes unpacked;
    ASSERT_EQ(resources::unpackArchive(packed, unpacked), UnpackResult::unpacked);
    EXPECT_EQ(unpacked, archive);

    const char* path = "packed-round-trip.bin";
    // The temporary stream is flushed and closed at the end of this full expression, so the whole
    // file is on disk before open reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), packed.size());
    DataArchive fromFile;
    ASSERT_EQ(fromFile.open(path, ArchiveMode::packed), ArchiveOpenResult::opened);
    DataArchive fromMemory;
    ASSERT_EQ(fromMemory.openBytes(packed, ArchiveMode::packed), ArchiveOpenResult::opened);
    for (const auto& entry : entries) {
        EXPECT_EQ(fromFile.readEntry(entry.name), entry.data) << entry.name;
        EXPECT_EQ(fromMemory.readEntry(entry.name), entry.data) << entry.name;
    }
    std::remove(path);
}

// About a megabyte of plain archive: 300 KiB of noise and 700 KiB of runs. The source and sink
// below wrap the real callbacks only to record the largest span asked for and the largest span
// handed out, and the test expects both to stay within unpackChunkBytes.
TEST(PackedArchive, UnpacksInPiecesOfBoundedSize)
{
    // Several pieces in and out: random bytes barely compress, runs compress well.
    Bytes runs(700 * 1024, 0x41);
    const Bytes archive = fixtures::archiveOf({ { "noise", randomBytes(300 * 1024, 4) }, { "runs", runs } });
    Bytes packed = resources::packArchive(archive);
    packed.insert(packed.end(), 3, 0xEE); // ignored after the stream

    // A source reading from the packed vector; the lambda below forwards each request to it
    // unchanged after noting its size.
    const resources::PackedSource whole = resources::packedBytesSource(packed);
    std::size_t largestAsked = 0;
    std::size_t largestGiven = 0;
    Bytes unpacked;
    // Packed bytes are pulled through the first callback and unpacked pieces pushed to the second,
    // which returns true to go on.
    const UnpackResult result = resources::unpackArchiveStream(
        [&](std::span<std::uint8_t> into) {
            largestAsked = std::max(largestAsked, into.size());
            return whole(into);
        },
        [&](std::span<const std::uint8_t> bytes) {
            largestGiven = std::max(largestGiven, bytes.size());
            unpacked.insert(unpacked.end(), bytes.begin(), bytes.end());
            return true;
        });
    ASSERT_EQ(result, UnpackResult::unpacked);
    EXPECT_EQ(unpacked, archive);
    EXPECT_LE(largestAsked, resources::unpackChunkBytes);
    EXPECT_LE(largestGiven, resources::unpackChunkBytes);

    // A sink that cannot store stops the unpacking.
    int pieces = 0;
    // The sink returns true for the first two pieces; on the third, ++pieces gives 3 and 3 < 3 is
    // false. The test expects notStored and a count of exactly 3, so no piece is offered after the
    // refusal.
    EXPECT_EQ(resources::unpackArchiveStream(resources::packedBytesSource(packed),
                  [&](std::span<const std::uint8_t>) { return ++pieces < 3; }),
        UnpackResult::notStored);
    EXPECT_EQ(pieces, 3);
}

// Scrambling the first cut bytes from the start and the rest with cut as their offset must equal
// scrambling the whole stream in one call. The cuts cover an empty first piece, a one-byte last
// piece and both sides of several offsets.
TEST(PackedArchive, ScramblingAPieceContinuesTheKeyFromItsOffset)
{
    const Bytes stream = randomBytes(1000, 5);
    Bytes whole = stream;
    resources::scrambleArchiveStream(whole);
    constexpr std::size_t cuts[] = { 0, 1, 6, 7, 8, 111, 112, 113, 500, 999 };
    for (const std::size_t cut : cuts) {
        Bytes pieces = stream;
        // first(0) is an empty span, so at cut 0 the whole stream is scrambled by the second call
        // with offset 0.
        resources::scrambleArchiveStream(std::span(pieces).first(cut));
        resources::scrambleArchiveStream(std::span(pieces).subspan(cut), cut);
        EXPECT_EQ(pieces, whole) << "cut at " << cut;
    }
    // Its own inverse.
    resources::scrambleArchiveStream(whole);
    // Applying the scramble a second time from the same start gives back the original bytes.
    EXPECT_EQ(whole, stream);
}

TEST(PackedArchive, PlainModeTakesTheFileAsTheArchive)
{
    const Bytes archive = fixtures::archiveOf({ { "a", bytesOf("plain") } });
    const char* path = "plain-archive.bin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), archive.size());
    DataArchive plain;
    ASSERT_EQ(plain.open(path, ArchiveMode::plain), ArchiveOpenResult::opened);
    EXPECT_EQ(plain.readEntry("a"), bytesOf("plain"));
    // Releases the plain archive's file before the same path is opened again and then removed.
    plain.close();
    // The same file read as packed is refused like a wrong magic line.
    DataArchive packed;
    ::testing::internal::CaptureStdout();
    // The plain bytes do not unpack, and packed mode reports that as wrongMagic with the same
    // printed line as a bad magic line, not as an unpack result.
    EXPECT_EQ(packed.open(path, ArchiveMode::packed), ArchiveOpenResult::wrongMagic);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Farlo dansar visst i tanga!\n");
    std::remove(path);
}

struct DamageCase {
    const char* what;
    // A plain function pointer; the capture-less lambdas in the table convert to it.
    void (*damage)(Bytes& packed);
    UnpackResult expected;
};

// unpackArchive must report the specific UnpackResult, while openBytes and open both fold every
// failure into wrongMagic with the same printed line. The cases read the first eight bytes as a
// header: packed length at 0, unpacked length at 4, then the scrambled stream. Resizing to 5 cuts
// that header; packed length + 1 points past the file. Scrambling from offset 8 again undoes the
// scramble, leaving a raw stream that is refused.
TEST(PackedArchive, DamagedFilesAreRefusedLikeAWrongMagicLine)
{
    const Bytes archive = fixtures::archiveOf({ { "data", randomBytes(3000, 3) } });
    const DamageCase cases[] = {
        { "header only half there", [](Bytes& p) { p.resize(5); }, UnpackResult::missingHeader },
        { "stream cut short", [](Bytes& p) { p.resize(p.size() - 10); }, UnpackResult::streamTruncated },
        { "packed length beyond the file",
            [](Bytes& p) { putLe32(p, 0, resources::readU32LittleEndianAt(p, 0) + 1); },
            UnpackResult::streamTruncated },
        { "stream byte flipped", [](Bytes& p) { p[p.size() / 2] ^= 0x55; }, UnpackResult::badStream },
        { "checksum damaged", [](Bytes& p) { p.back() ^= 1; }, UnpackResult::badStream },
        { "unpacked length larger than the stream gives", [](Bytes& p) { putLe32(p, 4, 3500); },
            UnpackResult::badStream },
        { "unpacked length smaller than the stream gives", [](Bytes& p) { putLe32(p, 4, 100); },
            UnpackResult::badStream },
        { "unpacked length beyond what the stream gives", [](Bytes& p) { putLe32(p, 4, 0xFFFFFFFF); },
            UnpackResult::badStream },
        { "largest packed length, beyond the file", [](Bytes& p) { putLe32(p, 0, 0xFFFFFFFF); },
            UnpackResult::streamTruncated },
        { "stream not scrambled", [](Bytes& p) { resources::scrambleArchiveStream(std::span(p).subspan(8)); },
            UnpackResult::badStream },
    };
    for (const DamageCase& c : cases) {
        // Packed afresh for each case, so one case's damage never carries into the next.
        Bytes packed = resources::packArchive(archive);
        c.damage(packed);
        Bytes unpacked;
        EXPECT_EQ(resources::unpackArchive(packed, unpacked), c.expected) << c.what;
        DataArchive opened;
        ::testing::internal::CaptureStdout();
        // The same DataArchive is used again below for the file path after this refused open.
        EXPECT_EQ(opened.openBytes(packed, ArchiveMode::packed), ArchiveOpenResult::wrongMagic) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Farlo dansar visst i tanga!\n") << c.what;

        const char* path = "damaged.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(packed.data()), packed.size());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(opened.open(path, ArchiveMode::packed), ArchiveOpenResult::wrongMagic) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Farlo dansar visst i tanga!\n") << c.what;
        std::remove(path);
    }
}

TEST(PackedArchive, PackedArchiveWithWrongMagicIsRefused)
{
    // Packing does not check the magic line, so this stream unpacks cleanly. The refusal must come
    // from the magic test on the unpacked bytes.
    Bytes archive = fixtures::archiveOf({});
    archive[0] = 'F';
    DataArchive opened;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(opened.openBytes(resources::packArchive(archive), ArchiveMode::packed),
        ArchiveOpenResult::wrongMagic);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Farlo dansar visst i tanga!\n");
}

} // namespace
