// The table of tunes: archive entry, composer, title, flags. The default disk
// plays the program's built-in table of 35; a disk with its own "disk.ini"
// plays that disk's rows instead (DiskTuneTable).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace music {

struct TuneEntry {
    const char* fileName; // entry name in data.bin; its ending gives the module type
    const char* composer; // first panel line; first part of an extracted file's name
    const char* title; // second panel line; second part of an extracted file's name
    std::uint32_t flags; // extra sound-library flag bits (64 = mono), ORed with 6
};

inline constexpr int tuneCount = 35;
using TuneTable = std::array<TuneEntry, tuneCount>;

// The rows the program plays, in play order: the built-in table or a disk's own.
using TuneRows = std::span<const TuneEntry>;

// The built-in table, generated from content/default-disk.ini; the composer
// writes the default disk's modules under its names.
const TuneTable& tuneTable();

} // namespace music
