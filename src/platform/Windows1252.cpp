// Windows-1252 to Unicode: Latin-1 everywhere except 0x80..0x9F.
#include "platform/Windows1252.h"

#include <array>

namespace platform {
namespace {
    constexpr char32_t replacementCharacter = 0xFFFD;
    constexpr unsigned char firstSpecialByte = 0x80;
    // The bytes between these two bounds, both included, are looked up in specialBytes; every
    // other byte keeps its own value as its code point.
    constexpr unsigned char lastSpecialByte = 0x9F;

    // 0x80..0x9F, where Windows-1252 differs from Latin-1.
    constexpr std::array<char32_t, 32> specialBytes = {
        0x20AC, replacementCharacter, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, replacementCharacter, 0x017D, replacementCharacter, //
        replacementCharacter, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, replacementCharacter, 0x017E, 0x0178, //
    };

    // Writes one, two or three bytes only. That is enough here, because every code point from a
    // byte or from specialBytes is below 0x10000.
    void appendUtf8(std::string& out, char32_t codePoint)
    {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
} // namespace

std::vector<char32_t> windows1252ToCodePoints(std::string_view text)
{
    std::vector<char32_t> codePoints;
    // Each byte yields exactly one code point, so the input size is the exact count.
    codePoints.reserve(text.size());
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= firstSpecialByte && byte <= lastSpecialByte)
            codePoints.push_back(specialBytes[byte - firstSpecialByte]);
        else
            codePoints.push_back(byte);
    }
    return codePoints;
}

std::string windows1252ToUtf8(std::string_view text)
{
    std::string out;
    // Every byte becomes one to three UTF-8 bytes; a byte below 0x80 stays the same.
    for (char32_t codePoint : windows1252ToCodePoints(text))
        appendUtf8(out, codePoint);
    return out;
}

} // namespace platform
