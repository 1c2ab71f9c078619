// Every picture the program reads is in the built disk, at its exact size,
// with a well-formed TGA header, in the fixed packing order.
#include "BuiltDisk.h"
#include "resources/ArchiveWriter.h"

#include <gtest/gtest.h>

namespace content_test {
namespace {

    constexpr std::size_t headerSize = 18;

    int readUint16LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset)
    {
        return bytes[offset] | bytes[offset + 1] << 8;
    }

    TEST(PictureEntries, EachHasItsSizeAndHeaderAndLoads)
    {
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        for (const PictureSpec& spec : pictureSpecs) {
            SCOPED_TRACE(spec.name);
            const auto entry = disk->readEntry(spec.name);
            ASSERT_TRUE(entry.has_value());
            const int depth = spec.kind == resources::TgaKind::Bgr24 ? 3 : 4;
            EXPECT_EQ(entry->size(), headerSize + static_cast<std::size_t>(spec.width) * spec.height * depth);
            ASSERT_GE(entry->size(), headerSize);
            EXPECT_EQ((*entry)[0], 0) << "identification field length";
            EXPECT_EQ((*entry)[1], 0) << "colour map type";
            EXPECT_EQ((*entry)[2], 2) << "uncompressed true colour";
            EXPECT_EQ(readUint16LittleEndian(*entry, 12), spec.width);
            EXPECT_EQ(readUint16LittleEndian(*entry, 14), spec.height);
            EXPECT_EQ((*entry)[16], depth * 8);
            EXPECT_EQ((*entry)[17], depth == 4 ? 8 : 0) << "alpha bits, bottom row first";
            EXPECT_TRUE(loadPicture(spec.name).loaded());
        }
    }

    TEST(PictureEntries, ComeFirstInTheFixedOrder)
    {
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        std::vector<resources::ArchiveEntry> entries;
        ASSERT_EQ(disk->readAllEntries(entries), resources::EntryWalk::Complete);
        ASSERT_GE(entries.size(), pictureSpecs.size());
        for (std::size_t i = 0; i < pictureSpecs.size(); ++i)
            EXPECT_EQ(entries[i].name, pictureSpecs[i].name) << "entry " << i;
    }

    // The program's lookups match names loosely and take the first match, so
    // no other entry of the disk may stand before a picture and match its name.
    TEST(PictureEntries, LooseLookupFindsEachPictureItself)
    {
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        std::vector<resources::ArchiveEntry> entries;
        ASSERT_EQ(disk->readAllEntries(entries), resources::EntryWalk::Complete);
        for (const PictureSpec& spec : pictureSpecs) {
            for (const resources::ArchiveEntry& entry : entries) {
                if (!resources::entryNameMatches(spec.name, entry.name))
                    continue;
                EXPECT_EQ(entry.name, spec.name) << "a lookup of " << spec.name << " finds " << entry.name;
                break;
            }
        }
    }

} // namespace
} // namespace content_test
