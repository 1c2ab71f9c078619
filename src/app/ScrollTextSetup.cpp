// Unscrambling, measuring and upper-casing the scroll text.
#include "app/ScrollTextSetup.h"

#include "app/ScrollTextBlock.h"

#include <algorithm>

namespace app {
namespace {
    constexpr std::int32_t formattedTextAdvance = 7;
}

void unscrambleScrollText(std::span<std::uint8_t> block)
{
    scrambleScrollText(block);
}

std::int32_t scrollTextLength(std::span<const std::uint8_t> block)
{
    return static_cast<std::int32_t>(std::find(block.begin(), block.end(), 0) - block.begin());
}

std::int32_t scrollTextWidth(std::int32_t length)
{
    return length * formattedTextAdvance;
}

void upperCaseScrollText(std::span<std::uint8_t> text)
{
    // Not toupper: the C locale decides nothing here, only a-z change.
    for (std::uint8_t& byte : text)
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
}

} // namespace app
