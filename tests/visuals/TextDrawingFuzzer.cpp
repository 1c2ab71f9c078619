// Fuzz entry: text of any bytes drawn at any cursor into targets of any small
// size, in any opacity and colour, through every glyph and text routine. A
// write outside the target is caught by AddressSanitizer, since the target is
// allocated to its exact size.
#include "visuals/BitmapFont.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int maximumSide = 300;

// Reads a little-endian 32-bit value, or 0 past the end.
std::int32_t readInt32LittleEndian(const std::uint8_t*& data, std::size_t& size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size)
        value |= static_cast<std::uint32_t>(*data) << (8 * i);
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static visuals::BitmapFont font = [] {
        visuals::BitmapFont built;
        built.buildFont();
        return built;
    }();
    const std::int32_t x = readInt32LittleEndian(data, size);
    const std::int32_t y = readInt32LittleEndian(data, size);
    const int width
        = static_cast<int>(static_cast<std::uint32_t>(readInt32LittleEndian(data, size)) % maximumSide);
    const int height
        = static_cast<int>(static_cast<std::uint32_t>(readInt32LittleEndian(data, size)) % maximumSide);
    const std::uint32_t paint = static_cast<std::uint32_t>(readInt32LittleEndian(data, size));
    const float opacity = static_cast<float>(paint & 0xFFu) / 255.0f;
    const int red = static_cast<int>((paint >> 8) & 0xFFu);
    const int green = static_cast<int>((paint >> 16) & 0xFFu);
    const int blue = static_cast<int>(paint >> 24);
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::uint8_t> target(static_cast<std::size_t>(width * height * 4));
    std::uint8_t* pixels = target.empty() ? nullptr : target.data();
    font.textCursorX = x;
    font.textCursorY = y;
    font.drawTextf(opacity, red, green, blue, pixels, width, height, "%s", text.c_str());
    font.textCursorX = x;
    font.textCursorY = y;
    font.drawScrollText(
        opacity, red, green, blue, pixels, width, height, static_cast<int>(text.size()), text.data());
    for (char ch : text.substr(0, 4)) {
        font.drawGlyph(opacity, red, green, blue, x, y, pixels, width, height, ch);
        font.drawScrollGlyph(opacity, red, green, blue, x, y, pixels, width, height, ch);
    }
    return 0;
}
