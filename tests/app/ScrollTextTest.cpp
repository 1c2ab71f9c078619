// The scroll text steps of start-up and the block the build generates.
#include "app/ScrollTextBlock.h"
#include "app/ScrollTextSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

TEST(ScrollText, LengthStopsAtTheFirstZeroOrTakesTheWholeBlock)
{
    std::vector<std::uint8_t> block(app::scrollTextBlockSize, 'x');
    // A block with no zero byte has the whole block size as its length, 8110; the width is 7 per
    // character, so 8110 gives 56770.
    EXPECT_EQ(app::scrollTextLength(block), 8110);
    EXPECT_EQ(app::scrollTextWidth(8110), 56770);
    block[5] = 0;
    block[7] = 0;
    // The first zero, at index 5, ends the text; the later zero at 7 plays no part.
    EXPECT_EQ(app::scrollTextLength(block), 5);
    block[0] = 0;
    EXPECT_EQ(app::scrollTextLength(block), 0);
    EXPECT_EQ(app::scrollTextWidth(0), 0);
}

TEST(ScrollText, UpperCasingChangesOnlyAToZ)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    app::upperCaseScrollText(all);
    for (int i = 0; i < 256; ++i) {
        // Only 'a' to 'z' move down by 32; every other byte, including those above 127, stays as
        // it was.
        const int expected = i >= 'a' && i <= 'z' ? i - 32 : i;
        EXPECT_EQ(all[i], expected) << "byte " << i;
    }
}

TEST(ScrollText, UnscramblingCoversTheWholeBlockWhateverTheTextLength)
{
    std::vector<std::uint8_t> block(app::scrollTextBlockSize, 0);
    app::scrambleScrollText(block);
    // The last byte of an all-zero block turns non-zero, which shows that scrambling reaches past
    // any text into the padding.
    EXPECT_NE(block.back(), 0); // the padding is scrambled too
    app::unscrambleScrollText(block);
    // Unscrambling undoes scrambling over the whole block, padding included.
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));
}

// Splits on whitespace, so comparing the word lists ignores line breaks and spacing.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream in(text);
    return std::vector<std::string>(std::istream_iterator<std::string>(in), {});
}

TEST(ScrollText, BuiltInBlockHoldsOurTextScrambled)
{
    std::ifstream file(MUSICDISK_SOURCE_DIR "/codegen/scrolltext/ScrollText.txt", std::ios::binary);
    const std::string plain((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(plain.empty());

    std::vector<std::uint8_t> block(app::scrollTextBlock, app::scrollTextBlock + app::scrollTextBlockSize);
    // The generated array holds one byte past the block, and that byte is zero.
    EXPECT_EQ(app::scrollTextBlock[app::scrollTextBlockSize], 0);
    // The stored bytes differ from the plain text at the start, so the block is kept scrambled.
    EXPECT_NE(std::string(block.begin(), block.begin() + 5), plain.substr(0, 5));
    app::unscrambleScrollText(block);
    const std::int32_t length = app::scrollTextLength(block);
    const std::string text(block.begin(), block.begin() + length);
    // After unscrambling, the text is followed only by zeros; it is printable ASCII with the line
    // breaks gone and has the same words as the source file.
    EXPECT_TRUE(std::all_of(block.begin() + length, block.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; }));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(wordsOf(text), wordsOf(plain));
}

} // namespace
