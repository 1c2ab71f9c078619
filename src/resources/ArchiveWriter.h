// Building archives: the unpacked entry list and the packed file format that
// DataArchive reads. Used by mkdisk and by tests that need a disk in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace resources {

struct ArchiveEntry {
    std::string name; // 0..255 bytes, none of 0x00, 0x0A, 0xFF
    std::vector<std::uint8_t> data;
};

// The unpacked archive: magic line, two spare bytes, 16-bit count, entries.
// Names are not checked here (tests build malformed archives); mkdisk checks them.
std::vector<std::uint8_t> buildArchive(const std::vector<ArchiveEntry>& entries);

// zlib-compresses and scrambles an unpacked archive into the packed file
// format (packed length, unpacked length, scrambled zlib stream).
std::vector<std::uint8_t> packArchive(std::span<const std::uint8_t> archive);

} // namespace resources
