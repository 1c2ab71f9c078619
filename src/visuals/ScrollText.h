// ScrollText: the scroll text as the information panel moves it along the strip.
#pragma once

#include <cstdint>

namespace visuals {

// Filled once at start-up from the built-in text; the panel owns scrollOffset.
struct ScrollText {
    const char* text = nullptr; // upper-cased characters, not owned; may hold line feeds and tabs
    std::int32_t length = 0; // characters in text
    std::int32_t width = 0; // length × 7 pixels: the period of the scroll counts 7 per character
    std::int32_t scrollOffset = 0; // scroll position of the last frame that used the clock-only timing
};

} // namespace visuals
