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
        for (const PictureEntry& wanted : pictureEntries) {
            SCOPED_TRACE(wanted.name);
            const auto entry = disk->readEntry(wanted.name);
            ASSERT_TRUE(entry.has_value());
            const int depth = wanted.kind == resources::TgaKind::bgr24 ? 3 : 4;
            EXPECT_EQ(
                entry->size(), headerSize + static_cast<std::size_t>(wanted.width) * wanted.height * depth);
            ASSERT_GE(entry->size(), headerSize);
            EXPECT_EQ((*entry)[0], 0) << "identification field length";
            EXPECT_EQ((*entry)[1], 0) << "colour map type";
            EXPECT_EQ((*entry)[2], 2) << "uncompressed true colour";
            EXPECT_EQ(readUint16LittleEndian(*entry, 12), wanted.width);
            EXPECT_EQ(readUint16LittleEndian(*entry, 14), wanted.height);
            EXPECT_EQ((*entry)[16], depth * 8);
            EXPECT_EQ((*entry)[17], depth == 4 ? 8 : 0) << "alpha bits, bottom row first";
            EXPECT_TRUE(loadPicture(wanted.name).loaded());
        }
    }

    TEST(PictureEntries, ComeFirstInTheFixedOrder)
    {
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        std::vector<resources::ArchiveEntry> entries;
        ASSERT_EQ(disk->readAllEntries(entries), resources::EntryWalk::complete);
        ASSERT_GE(entries.size(), pictureEntries.size());
        for (std::size_t i = 0; i < pictureEntries.size(); ++i)
            EXPECT_EQ(entries[i].name, pictureEntries[i].name) << "entry " << i;
    }

    // The program's lookups match names loosely and take the first match, so
    // no other entry of the disk may stand before a picture and match its name.
    TEST(PictureEntries, LooseLookupFindsEachPictureItself)
    {
        resources::DataArchive* disk = builtDisk();
        ASSERT_NE(disk, nullptr);
        std::vector<resources::ArchiveEntry> entries;
        ASSERT_EQ(disk->readAllEntries(entries), resources::EntryWalk::complete);
        for (const PictureEntry& wanted : pictureEntries) {
            for (const resources::ArchiveEntry& entry : entries) {
                if (!resources::entryNameMatches(wanted.name, entry.name))
                    continue;
                EXPECT_EQ(entry.name, wanted.name)
                    << "a lookup of " << wanted.name << " finds " << entry.name;
                break;
            }
        }
    }

} // namespace
} // namespace content_test
