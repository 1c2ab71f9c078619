// Turning the built-in scroll text block into the ScrollText the information
// panel draws: unscrambling, measuring and upper-casing, each a separate
// start-up step. Window thread only (start-up).
#pragma once

#include <cstdint>
#include <span>

namespace app {

// XORs every byte of the block with the key, in place, whatever the text length.
void unscrambleScrollText(std::span<std::uint8_t> block);
// The number of bytes before the first zero byte (the whole block when none).
std::int32_t scrollTextLength(std::span<const std::uint8_t> block);
// The width in pixels at the 7-pixel advance of formatted text.
std::int32_t scrollTextWidth(std::int32_t length);
// Upper-cases a to z in place; every other byte, 128 to 255 included, stays.
void upperCaseScrollText(std::span<std::uint8_t> text);

} // namespace app
