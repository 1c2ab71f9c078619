// OwnDisk: what a disk may bring of its own, read at start-up from its
// "disk.ini" entry: its tune table and its scroll text. A disk without that
// entry plays the built-in table and scroll text. Window thread only.
#pragma once

#include "music/DiskTuneTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace resources {
class DataArchive;
}

namespace app {

struct OwnDisk {
    std::unique_ptr<music::DiskTuneTable> tunes; // null: the built-in table plays
    // The disk's scroll text (at most the block's 8110 bytes) and a zero byte
    // after it; nullopt: the built-in text scrolls.
    std::optional<std::vector<std::uint8_t>> scrollText;
};

enum class OwnDiskRead {
    absent, // no "disk.ini": nothing changes, nothing is said
    read,
    refused, // a message box has named the line and the fault
};

// Reads "disk.ini" and the scroll text it names from `archive` into `disk`.
OwnDiskRead readOwnDisk(resources::DataArchive& archive, OwnDisk& disk);

} // namespace app
