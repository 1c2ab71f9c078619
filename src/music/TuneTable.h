// The table of the disk's 35 tunes: archive entry, composer, title, flags.
#pragma once

#include <array>
#include <cstdint>

namespace music {

struct TuneEntry {
    const char* fileName; // entry name in data.bin; its ending gives the module type
    const char* composer; // first panel line; first part of an extracted file's name
    const char* title; // second panel line; second part of an extracted file's name
    std::uint32_t flags; // extra sound-library flag bits (64 = mono), ORed with 6
};

inline constexpr int tuneCount = 35;
using TuneTable = std::array<TuneEntry, tuneCount>;

// The one table of the disk. The content generator writes the modules under
// these names, so this is the single place where names, composers and titles live.
const TuneTable& tuneTable();

} // namespace music
