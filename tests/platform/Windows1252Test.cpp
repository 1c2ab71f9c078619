// Windows-1252 texts converted for display.
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace skintest {
namespace {

    // Tests windows1252ToUtf8 and windows1252ToCodePoints: ASCII passes through, Latin-1 bytes
    // become two-byte UTF-8, the 0x80–0x9F range maps to code points of its own beyond 0xFF, and
    // an undefined byte gets a three-byte substitute.
    TEST(Windows1252Test, ConvertsLatinAndTheSpecialRangeToUtf8)
    {
        EXPECT_EQ(platform::windows1252ToUtf8("erorr"), "erorr");
        EXPECT_EQ(platform::windows1252ToUtf8("h\xE4r \xF6"), "h\xC3\xA4r \xC3\xB6"); // ä, ö
        EXPECT_EQ(platform::windows1252ToUtf8("\x80\x93"), "\xE2\x82\xAC\xE2\x80\x9C"); // €, “
        EXPECT_EQ(platform::windows1252ToUtf8("\x81"), "\xEF\xBF\xBD"); // undefined
        EXPECT_EQ(platform::windows1252ToCodePoints("\xFF\x9F"), (std::vector<char32_t> { 0xFF, 0x178 }));
    }

} // namespace
} // namespace skintest
