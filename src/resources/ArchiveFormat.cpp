// The scrambling key of the packed archive: the one place it is written down.
#include "resources/ArchiveFormat.h"

namespace resources {
namespace {
    constexpr std::array<std::uint8_t, 7> scrambleKey = { 0x5A, 0xC3, 0x17, 0x9E, 0x44, 0xB8, 0x2D };
}

void scrambleArchiveStream(std::span<std::uint8_t> stream)
{
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] ^= scrambleKey[i % scrambleKey.size()];
}

} // namespace resources
