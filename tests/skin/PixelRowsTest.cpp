// The vectorised pixel row loops against a plain per-byte reading of their rules.
#include "skin/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {
std::vector<std::uint8_t> patternPixels(std::size_t pixels, int seed)
{
    std::vector<std::uint8_t> bytes(pixels * 4);
    for (std::size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<std::uint8_t>(index * 37 + static_cast<std::size_t>(seed) * 11);
    return bytes;
}

// Lengths around the vector widths, so both the wide body and the tail run.
const std::size_t rowLengths[] = { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 350 };

TEST(PixelRows, DrawOpaqueRowSwapsOnlyFullyOpaquePixelsAndKeepsTheFourthByte)
{
    for (const std::size_t pixels : rowLengths) {
        auto picture = patternPixels(pixels, 1);
        // Alpha 255, 254, 0 and 1 in turn.
        const std::uint8_t alphas[] = { 255, 254, 0, 1, 255 };
        for (std::size_t pixel = 0; pixel < pixels; ++pixel)
            picture[pixel * 4 + 3] = alphas[pixel % 5];
        auto target = patternPixels(pixels, 2);
        auto expected = target;
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            if (picture[pixel * 4 + 3] != 255)
                continue;
            expected[pixel * 4 + 0] = picture[pixel * 4 + 2];
            expected[pixel * 4 + 1] = picture[pixel * 4 + 1];
            expected[pixel * 4 + 2] = picture[pixel * 4 + 0];
        }
        const bool differed = target != expected;
        EXPECT_EQ(skin::drawOpaqueRow(target.data(), picture.data(), pixels), differed)
            << pixels << " pixels";
        EXPECT_EQ(target, expected) << pixels << " pixels";
        EXPECT_FALSE(skin::drawOpaqueRow(target.data(), picture.data(), pixels)) << "drawn again, " << pixels;
        if (pixels == 0)
            continue;
        // One colour byte of the last opaque pixel differs: the tail of the loop reports it.
        std::size_t last = pixels - 1;
        while (last > 0 && picture[last * 4 + 3] != 255)
            --last;
        if (picture[last * 4 + 3] != 255)
            continue;
        target[last * 4 + 1] ^= 1;
        EXPECT_TRUE(skin::drawOpaqueRow(target.data(), picture.data(), pixels)) << pixels << " pixels";
        // The fourth byte is the skin's and never counts as a change.
        target[last * 4 + 3] ^= 1;
        EXPECT_FALSE(skin::drawOpaqueRow(target.data(), picture.data(), pixels)) << pixels << " pixels";
    }
}

// drawOpaqueSpan (in the form this processor runs, and in plain vector
// code) draws as drawOpaqueRow does and reports exactly the pixels from its
// first to its last change, whatever blocks they fall in.
TEST(PixelRows, DrawOpaqueSpanDrawsAsTheRowDoesAndReportsFirstAndLastChange)
{
    using Drawer = skin::PixelSpan (*)(std::uint8_t*, const std::uint8_t*, std::size_t);
    for (const auto& [drawSpan, form] : { std::pair<Drawer, const char*> { skin::drawOpaqueSpan, "chosen" },
             std::pair<Drawer, const char*> { skin::drawOpaqueSpanPlain, "plain" } })
        for (const std::size_t pixels : rowLengths) {
            auto picture = patternPixels(pixels, 4);
            for (std::size_t pixel = 0; pixel < pixels; ++pixel)
                picture[pixel * 4 + 3] = pixel % 3 == 1 ? 0 : 255;
            // The skin already shows the picture except at the chosen pixels,
            // whose colour (or fourth byte only) differs.
            auto shown = patternPixels(pixels, 5);
            skin::drawOpaqueRow(shown.data(), picture.data(), pixels);
            // Sets, so that no pixel is changed twice (and back) on a short row.
            const std::vector<std::set<std::size_t>> changeSets
                = { {}, { 0 }, { pixels - 1 }, { 0, pixels - 1 }, { 2, 3 }, { pixels / 2 }, { 8, 9 },
                      { 7, 16 }, { 6, 300 }, { pixels - 9, pixels - 8 }, { pixels - 2 } };
            for (const auto& changes : changeSets) {
                auto target = shown;
                std::size_t first = pixels;
                std::size_t end = 0;
                for (const std::size_t pixel : changes) {
                    if (pixel >= pixels)
                        continue;
                    target[pixel * 4 + 3] ^= 0x10; // never a change
                    if (picture[pixel * 4 + 3] != 255)
                        continue; // not drawn there: no change either
                    target[pixel * 4 + 1] ^= 0x40;
                    first = std::min(first, pixel);
                    end = std::max(end, pixel + 1);
                }
                auto expected = target;
                skin::drawOpaqueRow(expected.data(), picture.data(), pixels);
                const skin::PixelSpan span = drawSpan(target.data(), picture.data(), pixels);
                EXPECT_EQ(target, expected) << pixels << " pixels, " << form;
                if (first < end) {
                    EXPECT_EQ(span.first, first) << pixels << " pixels, " << form;
                    EXPECT_EQ(span.end, end) << pixels << " pixels, " << form;
                } else {
                    EXPECT_TRUE(span.empty()) << pixels << " pixels, " << form;
                }
            }
        }
}

// drawOpaqueRows draws every row as drawOpaqueRow does, in rows of their own
// stride, and reports the box around the pixels it changed.
TEST(PixelRows, DrawOpaqueRowsDrawsEachRowAndReportsTheBoxOfChanges)
{
    constexpr std::size_t pixels = 21;
    constexpr std::size_t rows = 6;
    constexpr std::size_t targetStride = 40 * 4;
    constexpr std::size_t sourceStride = pixels * 4;
    auto picture = patternPixels(pixels * rows, 6);
    for (std::size_t pixel = 0; pixel < pixels * rows; ++pixel)
        picture[pixel * 4 + 3] = pixel % 4 == 2 ? 128 : 255;
    auto shown = patternPixels(40 * rows, 7);
    for (std::size_t row = 0; row < rows; ++row)
        skin::drawOpaqueRow(&shown[row * targetStride], &picture[row * sourceStride], pixels);
    struct Case {
        // (row, pixel), none where the picture's alpha is 128
        std::vector<std::pair<std::size_t, std::size_t>> changes;
        skin::PixelBox box;
    };
    const Case cases[] = {
        { {}, {} },
        { { { 0, 0 } }, { 0, 0, 1, 1 } },
        { { { 5, 20 } }, { 20, 5, 21, 6 } },
        { { { 1, 14 }, { 4, 3 } }, { 3, 1, 15, 5 } },
        { { { 2, 7 }, { 2, 9 }, { 3, 16 } }, { 7, 2, 17, 4 } },
    };
    for (const Case& c : cases) {
        auto target = shown;
        for (const auto& [row, pixel] : c.changes)
            target[row * targetStride + pixel * 4 + 1] ^= 0x40;
        auto expected = target;
        for (std::size_t row = 0; row < rows; ++row)
            skin::drawOpaqueRow(&expected[row * targetStride], &picture[row * sourceStride], pixels);
        const skin::PixelBox box
            = skin::drawOpaqueRows(target.data(), targetStride, picture.data(), sourceStride, pixels, rows);
        EXPECT_EQ(target, expected) << c.changes.size() << " changes";
        EXPECT_EQ(box.empty(), c.box.empty());
        if (!c.box.empty()) {
            EXPECT_EQ(box.left, c.box.left);
            EXPECT_EQ(box.top, c.box.top);
            EXPECT_EQ(box.right, c.box.right);
            EXPECT_EQ(box.bottom, c.box.bottom);
        }
    }
}

// drawOpaqueRowsWhole, in both its forms, leaves every byte as drawOpaqueRow
// does row by row, over a skin that shows the picture already, in part or
// not at all; bytes between the rows stay as they were.
TEST(PixelRows, DrawOpaqueRowsWholeDrawsByteForByteAsTheRowsDo)
{
    constexpr std::size_t rows = 3;
    for (const std::size_t pixels : rowLengths) {
        const std::size_t targetStride = (pixels + 5) * 4;
        const std::size_t sourceStride = (pixels + 2) * 4;
        auto picture = patternPixels((pixels + 2) * rows, 8);
        const std::uint8_t alphas[] = { 255, 255, 0, 254, 255, 1, 255 };
        for (std::size_t pixel = 0; pixel < (pixels + 2) * rows; ++pixel)
            picture[pixel * 4 + 3] = alphas[pixel % 7];
        auto shownPart = patternPixels((pixels + 5) * rows, 9);
        for (std::size_t row = 0; row < rows; ++row)
            if (row != 1) // the middle row shows the picture nowhere
                skin::drawOpaqueRow(&shownPart[row * targetStride], &picture[row * sourceStride], pixels);
        for (const auto& skinRows : { patternPixels((pixels + 5) * rows, 10), shownPart }) {
            auto expected = skinRows;
            for (std::size_t row = 0; row < rows; ++row)
                skin::drawOpaqueRow(&expected[row * targetStride], &picture[row * sourceStride], pixels);
            auto whole = skinRows;
            skin::drawOpaqueRowsWhole(whole.data(), targetStride, picture.data(), sourceStride, pixels, rows);
            EXPECT_EQ(whole, expected) << pixels << " pixels";
            auto plain = skinRows;
            skin::drawOpaqueRowsWholePlain(
                plain.data(), targetStride, picture.data(), sourceStride, pixels, rows);
            EXPECT_EQ(plain, expected) << pixels << " pixels";
        }
    }
}

// copyOpaqueRowsWhole, in both its forms, leaves every byte of a picture
// opaque everywhere as drawOpaqueRow does row by row; with a second target,
// that one takes what copyColourClearFourth copies from the first; bytes
// between the rows stay as they were.
TEST(PixelRows, CopyOpaqueRowsWholeDrawsAnOpaquePictureByteForByteAsTheRowsDo)
{
    for (const std::size_t rows : { std::size_t { 1 }, std::size_t { 4 } }) {
        for (const std::size_t pixels : rowLengths) {
            const std::size_t targetStride = (pixels + 3) * 4;
            const std::size_t sourceStride = (pixels + 1) * 4;
            auto picture = patternPixels((pixels + 1) * rows, 5);
            for (std::size_t pixel = 0; pixel < (pixels + 1) * rows; ++pixel)
                picture[pixel * 4 + 3] = 255;
            const auto skinRows = patternPixels((pixels + 3) * rows, 6);
            auto expected = skinRows;
            for (std::size_t row = 0; row < rows; ++row)
                skin::drawOpaqueRow(&expected[row * targetStride], &picture[row * sourceStride], pixels);
            const auto convertedBefore = patternPixels((pixels + 3) * rows, 7);
            auto expectedConverted = convertedBefore;
            for (std::size_t row = 0; row < rows; ++row)
                skin::copyColourClearFourth(
                    &expectedConverted[row * targetStride], &expected[row * targetStride], pixels);
            using Copy = void (*)(std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t, std::size_t,
                std::size_t, std::uint8_t*);
            for (const Copy copy :
                { Copy { skin::copyOpaqueRowsWhole }, Copy { skin::copyOpaqueRowsWholePlain } }) {
                auto copied = skinRows;
                copy(copied.data(), targetStride, picture.data(), sourceStride, pixels, rows, nullptr);
                EXPECT_EQ(copied, expected) << pixels << " pixels, " << rows << " rows";
                auto converting = skinRows;
                auto converted = convertedBefore;
                copy(converting.data(), targetStride, picture.data(), sourceStride, pixels, rows,
                    converted.data());
                EXPECT_EQ(converting, expected) << pixels << " pixels, " << rows << " rows";
                EXPECT_EQ(converted, expectedConverted) << pixels << " pixels, " << rows << " rows";
            }
        }
    }
}

TEST(PixelRows, CopyColourClearFourthCopiesThreeBytesAndZeroesTheFourth)
{
    for (const std::size_t pixels : rowLengths) {
        const auto source = patternPixels(pixels, 3);
        std::vector<std::uint8_t> target(pixels * 4, 0xAA);
        auto expected = source;
        for (std::size_t pixel = 0; pixel < pixels; ++pixel)
            expected[pixel * 4 + 3] = 0;
        skin::copyColourClearFourth(target.data(), source.data(), pixels);
        EXPECT_EQ(target, expected) << pixels << " pixels";
    }
}
} // namespace
