// The scrambling key of the packed archive: the one place it is written down.
#include "resources/ArchiveFormat.h"

namespace resources {
namespace {
    constexpr std::array<std::uint8_t, 7> scrambleKey = { 0x5A, 0xC3, 0x17, 0x9E, 0x44, 0xB8, 0x2D };
}

void scrambleArchiveStream(std::span<std::uint8_t> stream, std::size_t streamOffset)
{
    // The key repeated over a whole number of its periods, so that the bulk of
    // the stream is XORed in fixed-length runs the compiler can vectorise.
    constexpr std::size_t period = scrambleKey.size();
    constexpr std::size_t runLength = period * 16;
    static constexpr auto repeatedKey = [] {
        std::array<std::uint8_t, runLength + period> key {};
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = scrambleKey[i % period];
        return key;
    }();
    const std::uint8_t* key = repeatedKey.data() + streamOffset % period;
    std::size_t index = 0;
    for (; index + runLength <= stream.size(); index += runLength)
        for (std::size_t k = 0; k < runLength; ++k)
            stream[index + k] ^= key[k];
    for (std::size_t k = 0; index < stream.size(); ++index, ++k)
        stream[index] ^= key[k];
}

} // namespace resources
