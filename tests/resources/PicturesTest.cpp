// The TGA readers, the row helpers and the hover picture of an ImageSet.
#include "resources/Pictures.h"
#include "support/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using fixtures::Bytes;
using fixtures::tgaFile;
using resources::Pixmap;

namespace {

struct PixmapDeleter {
    // Pixmaps come from allocatePixmap, so they must go back through freePixmap and not delete.
    void operator()(std::uint8_t* pixmap) const { resources::freePixmap(pixmap); }
};
using OwnedPixmap = std::unique_ptr<std::uint8_t, PixmapDeleter>;

Bytes pixelsOf(const std::uint8_t* pixmap, std::size_t pixelCount)
{
    // Each pixel is four bytes, so the copy covers pixelCount × 4 bytes.
    return Bytes(pixmap, pixmap + pixelCount * 4);
}

class PictureArchive : public ::testing::Test {
protected:
    void use(const std::vector<resources::ArchiveEntry>& entries)
    {
        // An ASSERT in a helper ends only the helper, so a failed open leaves the calling test to
        // run on with a closed archive.
        ASSERT_EQ(archive.openBytes(fixtures::archiveOf(entries), resources::ArchiveMode::plain),
            resources::ArchiveOpenResult::opened);
    }

    // Loads with the reader from the archive while capturing its message boxes.
    template <typename Reader> OwnedPixmap load(Reader reader, std::string_view name, int width, int height)
    {
        ::testing::internal::CaptureStderr();
        // The readers hand back a raw pixmap or nullptr, which is taken into ownership at once.
        // Stderr, captured around the call, holds the message boxes.
        OwnedPixmap pixmap(reader(archive, name, width, height));
        messages = ::testing::internal::GetCapturedStderr();
        return pixmap;
    }

    resources::DataArchive archive;
    std::string messages;
};

TEST_F(PictureArchive, Tga24BecomesRedFirstOpaqueAndTopDown)
{
    // 2 × 2, file rows bottom first: bottom row (10,20,30) (1,2,3), top row (4,5,6) (7,8,9).
    use({ { "pic.tga", tgaFile(2, 2, 24, { 10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9 }) },
        { "next", { 0xEE } } });
    // Lookup ignores case, so "PIC.TGA" finds "pic.tga". The entry after it checks that reading
    // stops at the picture's own end.
    const OwnedPixmap pixmap = load(resources::loadTga24, "PIC.TGA", 2, 2);
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(
        pixelsOf(pixmap.get(), 4), (Bytes { 6, 5, 4, 255, 9, 8, 7, 255, 30, 20, 10, 255, 3, 2, 1, 255 }));
}

TEST_F(PictureArchive, Tga32KeepsItsBytesAndAlpha)
{
    use({ { "pic.tga", tgaFile(1, 4, 32, { 10, 20, 30, 40, 1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255 }) } });
    const OwnedPixmap pixmap = load(resources::loadTga32, "pic.tga", 1, 4);
    ASSERT_NE(pixmap, nullptr);
    // In a 32-bit file only the row order changes: the last file row (7,8,9,255) comes first, and
    // its bytes and alpha stay as stored.
    EXPECT_EQ(pixelsOf(pixmap.get(), 4), (Bytes { 7, 8, 9, 255, 4, 5, 6, 128, 1, 2, 3, 0, 10, 20, 30, 40 }));
}

struct RefusedCase {
    const char* what;
    Bytes entryData;
    const char* messages; // stderr: the reason line (if any) and the message box
};

TEST_F(PictureArchive, MissingEmptyShortOrMismatchedEntriesAreNotFound)
{
    // A 2 × 2 picture needs 18 + 12 bytes at 24 bits and 18 + 16 at 32 bits.
    const RefusedCase cases[] = {
        { "empty entry", {}, "pic.tga: inge hittad\n" },
        { "header only", tgaFile(2, 2, 24, {}),
            "picture pic.tga: shorter than its pixels (18 bytes, wanted 30)\npic.tga: inge hittad\n" },
        { "one byte short", tgaFile(2, 2, 24, Bytes(11, 7)),
            "picture pic.tga: shorter than its pixels (29 bytes, wanted 30)\npic.tga: inge hittad\n" },
        { "another size", tgaFile(3, 2, 24, Bytes(18, 7)),
            "picture pic.tga: 3 x 2 at 24 bits per pixel; wanted 2 x 2 at 24 bits per pixel\n"
            "pic.tga: inge hittad\n" },
        { "another depth", tgaFile(2, 2, 32, Bytes(16, 7)),
            "picture pic.tga: 2 x 2 at 32 bits per pixel; wanted 2 x 2 at 24 bits per pixel\n"
            "pic.tga: inge hittad\n" },
        { "no header at all", Bytes(12, 7),
            "picture pic.tga: not a TGA picture (shorter than its 18-byte header)\npic.tga: inge hittad\n" },
    };
    for (const RefusedCase& c : cases) {
        // A 64-byte entry follows the picture, so a short picture cannot be made whole from the
        // bytes that come after it.
        use({ { "pic.tga", c.entryData }, { "after", Bytes(64, 1) } });
        EXPECT_EQ(load(resources::loadTga24, "pic.tga", 2, 2), nullptr) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        // The empty entry counts as missing: its message is the not-found line alone, and
        // readPictureEntry gives no value for it. Every other entry is found, even when its
        // picture is refused.
        EXPECT_EQ(resources::readPictureEntry(archive, "pic.tga").has_value(), !c.entryData.empty())
            << c.what;
    }
    // The exact 18 + 12 bytes are accepted, so the refusals above come from the faults and not
    // from the archive.
    use({ { "pic.tga", tgaFile(2, 2, 24, Bytes(12, 7)) } });
    EXPECT_NE(load(resources::loadTga24, "pic.tga", 2, 2), nullptr);
    EXPECT_EQ(load(resources::loadTga32, "main.tga", 350, 368), nullptr);
    EXPECT_EQ(messages, "main.tga: inge hittad\n");
}

TEST_F(PictureArchive, LoadedPictureCarriesItsSizeAndOrder)
{
    use({ { "pic.tga", tgaFile(1, 2, 32, { 1, 2, 3, 4, 5, 6, 7, 8 }) } });
    const resources::Picture picture
        = resources::loadPicture(archive, "pic.tga", 1, 2, resources::PixelOrder::blueFirst);
    const OwnedPixmap owned(picture.pixels);
    EXPECT_EQ(picture.width, 1);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.order, resources::PixelOrder::blueFirst);
    ASSERT_NE(picture.pixels, nullptr);
    // With blueFirst the 32-bit bytes keep their file order. Only the two rows trade places.
    EXPECT_EQ(pixelsOf(picture.pixels, 2), (Bytes { 5, 6, 7, 8, 1, 2, 3, 4 }));
}

TEST_F(PictureArchive, UnobtainableMemoryIsReportedBeforeTheLookup)
{
    use({});
    // 100000 × 100000 pixels at four bytes each is 4 × 10^10 bytes. The memory message comes
    // first, and the not-found line follows it.
    EXPECT_EQ(load(resources::loadTga24, "huge.tga", 100000, 100000), nullptr);
    EXPECT_EQ(messages, "error getting memory for:: huge.tga\nhuge.tga: inge hittad\n");
}

TEST_F(PictureArchive, ReadersOfAClosedArchiveReportTheEntryMissing)
{
    use({ { "main.tga", tgaFile(2, 2, 32, Bytes(16, 1)) } });
    // Once the archive is closed, an entry it held is reported exactly like a missing one.
    archive.close();
    EXPECT_EQ(load(resources::loadTga32, "main.tga", 2, 2), nullptr);
    EXPECT_EQ(messages, "main.tga: inge hittad\n");
}

TEST_F(PictureArchive, HoverShowsPressReactingPixelsWithRedAndBlueExchanged)
{
    // Four pixels, one row: identical; differing only in alpha (not possible
    // from 24-bit files, so alpha always 255 here); differing in red; differing in green.
    const Bytes normal = tgaFile(4, 1, 24, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    const Bytes pressed = tgaFile(4, 1, 24, { 1, 2, 3, 4, 5, 6, 7, 8, 99, 10, 99, 12 });
    use({ { "n.tga", normal }, { "p.tga", pressed }, { "same.tga", normal } });
    ::testing::internal::CaptureStderr();
    const resources::ImageSet set = resources::makeImageSet(archive, "n.tga", "p.tga", 4, 1);
    const resources::ImageSet same = resources::makeImageSet(archive, "n.tga", "same.tga", 4, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(set.hover, nullptr);
    // normal red-first: (3,2,1) (6,5,4) (9,8,7) (12,11,10)
    EXPECT_EQ(pixelsOf(set.hover, 4), (Bytes { 3, 2, 1, 255, 6, 5, 4, 255, 7, 8, 9, 255, 10, 11, 12, 255 }));
    // Identical pictures leave nothing that reacts to the press, so the hover equals the normal
    // picture.
    EXPECT_EQ(pixelsOf(same.hover, 4), pixelsOf(same.normal, 4));
    // The set's three pixmaps belong to the caller, so the test frees all six.
    for (Pixmap pixmap : { set.normal, set.pressed, set.hover, same.normal, same.pressed, same.hover })
        resources::freePixmap(pixmap);
}

TEST_F(PictureArchive, ImageSetWithAMissingPictureHasNoHover)
{
    use({ { "n.tga", tgaFile(2, 2, 24, Bytes(12, 1)) } });
    ::testing::internal::CaptureStderr();
    const resources::ImageSet set = resources::makeImageSet(archive, "n.tga", "p.tga", 2, 2);
    // Only the missing picture is reported. The normal one still loads, but no hover is built
    // without both.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "p.tga: inge hittad\n");
    EXPECT_NE(set.normal, nullptr);
    EXPECT_EQ(set.pressed, nullptr);
    EXPECT_EQ(set.hover, nullptr);
    resources::freePixmap(set.normal);
}

TEST(HoverAlpha, PixelDifferingOnlyInAlphaIsTakenUnchanged)
{
    // 24-bit pictures are always opaque, so the alpha rule shows only through
    // the comparison itself: equal colour bytes keep all four normal bytes.
    resources::DataArchive archive;
    Bytes normal = tgaFile(1, 1, 24, { 1, 2, 3 });
    ASSERT_EQ(archive.openBytes(
                  fixtures::archiveOf({ { "a", normal }, { "b", normal } }), resources::ArchiveMode::plain),
        resources::ArchiveOpenResult::opened);
    const resources::ImageSet set = resources::makeImageSet(archive, "a", "b", 1, 1);
    // The single pixel is the same in both pictures, so hover takes normal's four bytes: 1,2,3
    // reversed to red-first and an alpha of 255.
    EXPECT_EQ(pixelsOf(set.hover, 1), (Bytes { 3, 2, 1, 255 }));
    for (Pixmap pixmap : { set.normal, set.pressed, set.hover })
        resources::freePixmap(pixmap);
}

struct RowCase {
    int width;
    int height;
    Bytes before;
    Bytes flipped;
};

TEST(RowHelpers, FlipRowsReversesRowOrder)
{
    // One byte value per pixel, spread over its four bytes.
    auto pixels = [](std::initializer_list<std::uint8_t> values) {
        Bytes bytes;
        for (std::uint8_t v : values)
            bytes.insert(bytes.end(), 4, v);
        return bytes;
    };
    const RowCase cases[] = {
        { 2, 1, pixels({ 1, 2 }), pixels({ 1, 2 }) },
        { 1, 3, pixels({ 1, 2, 3 }), pixels({ 3, 2, 1 }) },
        { 2, 2, pixels({ 1, 2, 3, 4 }), pixels({ 3, 4, 1, 2 }) },
        { 1, 4, pixels({ 1, 2, 3, 4 }), pixels({ 4, 3, 2, 1 }) },
    };
    for (const RowCase& c : cases) {
        Bytes buffer = c.before;
        resources::flipRows(buffer.data(), c.width, c.height);
        EXPECT_EQ(buffer, c.flipped) << c.width << "x" << c.height;
    }
}

TEST(RowHelpers, MirrorRowsReversesPixelsOnlyInTheGivenRows)
{
    // 3 × 2, distinct bytes; mirror only the first row.
    Bytes buffer(24);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<std::uint8_t>(i);
    // Width 3, one row: the row's three 4-byte pixels turn to 2,1,0, each keeping its byte order,
    // and the second row is untouched.
    resources::mirrorRows(buffer.data(), 3, 1);
    EXPECT_EQ(buffer,
        (Bytes { 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23 }));
}

} // namespace
