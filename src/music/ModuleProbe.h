// ModuleProbe: whether bytes are a module libopenmpt plays, and what the
// module says of itself (its format, artist and title).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace music {

// What a module file tells about itself.
struct ModuleFacts {
    std::string type; // the format's usual file extension, lower case ("xm", "it", "669", ...)
    std::string artist; // empty when the module names none
    std::string title; // empty when the module names none
};

// How many leading bytes headerMayBeModule wants to see.
std::size_t moduleHeaderProbeSize();

// A quick look at the first bytes of a file (up to moduleHeaderProbeSize, or
// the whole of a shorter file): false when they are certainly not a module
// libopenmpt reads, so a large file of another kind need not be read whole.
bool headerMayBeModule(std::span<const std::uint8_t> header, std::uint64_t fileSize);

// Loads the whole module; nullopt when libopenmpt does not read it. The texts
// are UTF-8 with control characters turned into blanks and the blanks at
// either end removed.
std::optional<ModuleFacts> probeModule(std::span<const std::uint8_t> bytes);

} // namespace music
