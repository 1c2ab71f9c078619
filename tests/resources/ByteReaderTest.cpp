// The bounds-checked byte reader: both byte orders, and reads at and past the end.
#include "resources/ByteReader.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using resources::ByteReader;

// Seven bytes ending in zero, so reads that end on the last byte show a zero high or low byte.
constexpr std::array<std::uint8_t, 7> image { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x00 };

// Each 16-bit read advances by two, leaving the offset at 4. Bytes 12 34 give 0x3412
// little-endian, and 56 78 give 0x5678 big-endian. readS8 at offset 4 takes 0x9A, which as a
// signed byte is 0x9A - 0x100 = -102 = -0x66. The ...At helpers read at a fixed offset without a
// reader: offset 3 gives 78 9A BC 00 = 0x00BC9A78.
TEST(ByteReader, ReadsEachWidthInBothByteOrders)
{
    ByteReader reader(image);
    EXPECT_EQ(reader.readU16LittleEndian(), 0x3412);
    EXPECT_EQ(reader.readU16BigEndian(), 0x5678);
    EXPECT_EQ(reader.offset(), 4u);
    EXPECT_EQ(ByteReader(image).readU32LittleEndian(), 0x78563412u);
    EXPECT_EQ(ByteReader(image, 1).readU32BigEndian(), 0x3456789Au);
    EXPECT_EQ(ByteReader(image, 4).readS8(), -0x66);
    EXPECT_EQ(resources::readU16LittleEndianAt(image, 5), 0x00BC);
    EXPECT_EQ(resources::readU32LittleEndianAt(image, 3), 0x00BC9A78u);
}

// A short read returns 0 and also consumes what was left, so remaining() is 0 and every later read
// gives 0. readBytes(6) at offset 2 finds only five bytes and returns an empty span. An offset of
// 1000, past the seven-byte image, behaves the same.
TEST(ByteReader, ReadsPastTheEndGiveZeroAndStopAtTheEnd)
{
    // Each read needs one byte more than is left after `offset`.
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t (*read)(ByteReader&);
    };
    const Case cases[] = {
        { "u8", 7, [](ByteReader& r) -> std::uint32_t { return r.readU8(); } },
        { "u16 le", 6, [](ByteReader& r) -> std::uint32_t { return r.readU16LittleEndian(); } },
        { "u16 be", 6, [](ByteReader& r) -> std::uint32_t { return r.readU16BigEndian(); } },
        { "u32 le", 4, [](ByteReader& r) -> std::uint32_t { return r.readU32LittleEndian(); } },
        { "u32 be", 4, [](ByteReader& r) -> std::uint32_t { return r.readU32BigEndian(); } },
        { "bytes", 2, [](ByteReader& r) -> std::uint32_t { return r.readBytes(6).size(); } },
        { "far beyond", 1000, [](ByteReader& r) -> std::uint32_t { return r.readU32BigEndian(); } },
    };
    for (const Case& c : cases) {
        ByteReader reader(image, c.offset);
        EXPECT_EQ(c.read(reader), 0u) << c.what;
        EXPECT_EQ(reader.remaining(), 0u) << c.what;
        EXPECT_FALSE(reader.has(1)) << c.what;
        EXPECT_EQ(reader.readU8(), 0) << c.what;
    }
    // Reading exactly the last four bytes succeeds. At the end, has(0) is still true, but skip(1)
    // fails.
    ByteReader exact(image, 3);
    EXPECT_EQ(exact.readU32BigEndian(), 0x789ABC00u);
    EXPECT_TRUE(exact.has(0));
    EXPECT_FALSE(exact.skip(1));
}

TEST(ByteReader, ZeroTerminatedTextStopsAtItsZeroOrTheEnd)
{
    const std::array<std::uint8_t, 5> text { 'a', 'b', 0, 'c', 'd' };
    // readZeroTerminated consumes the zero, so the offset is 3 after "ab". Without a zero it takes
    // the rest ("cd"), and at the end it returns "".
    ByteReader reader(text);
    EXPECT_EQ(reader.readZeroTerminated(), "ab");
    EXPECT_EQ(reader.offset(), 3u);
    EXPECT_EQ(reader.readZeroTerminated(), "cd");
    EXPECT_EQ(reader.readZeroTerminated(), "");
}

} // namespace
