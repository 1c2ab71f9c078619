// What the mkdisk commands share about disks: reading one (plain or packed)
// and the rules for entry names.
#pragma once

#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkdisk {

// Why a name cannot be stored in an archive, or empty when it can.
std::string entryNameProblem(std::string_view name);

// Opens a disk file, plain or packed; false with `error` in words when it is not a disk.
bool openDisk(const std::string& path, resources::DataArchive& archive, std::string& error);

// Every entry of a disk file, in archive order.
bool readDiskEntries(
    const std::string& path, std::vector<resources::ArchiveEntry>& entries, std::string& error);

} // namespace mkdisk
