// Conversion of the program's Windows-1252 texts for display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The Unicode code point of each byte (undefined bytes become U+FFFD).
std::vector<char32_t> windows1252ToCodePoints(std::string_view text);
std::string windows1252ToUtf8(std::string_view text);

} // namespace platform
