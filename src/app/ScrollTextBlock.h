// The built-in scroll text: a block of 8110 bytes stored XOR-scrambled with an
// 8-byte key, followed by one zero byte. The block is generated at build time
// from codegen/scrolltext/ScrollText.txt; the key below is the one both the generator
// and the program use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace app {

inline constexpr std::size_t scrollTextBlockSize = 8110;
inline constexpr std::array<std::uint8_t, 8> scrollTextKey
    = { 0x3B, 0x91, 0x6E, 0xD4, 0x27, 0xA8, 0x5C, 0xF3 };

// Byte i is XORed with key byte i mod 8: scrambling and unscrambling alike.
inline void scrambleScrollText(std::span<std::uint8_t> block)
{
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] ^= scrollTextKey[i % scrollTextKey.size()];
}

// The scrambled block and its trailing zero byte (the generated source).
extern std::uint8_t scrollTextBlock[scrollTextBlockSize + 1];

} // namespace app
