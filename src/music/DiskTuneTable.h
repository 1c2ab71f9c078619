// DiskTuneTable: a disk's own tune rows, read from its "disk.ini", holding the
// texts the rows point at for as long as the table lives.
#pragma once

#include "music/TuneTable.h"
#include "resources/DiskManifest.h"

#include <string>
#include <vector>

namespace music {

class DiskTuneTable {
public:
    // The manifest's rows in order; their sources are the disk's entry names.
    explicit DiskTuneTable(const resources::DiskManifest& manifest);
    DiskTuneTable(const DiskTuneTable&) = delete;
    DiskTuneTable& operator=(const DiskTuneTable&) = delete;

    TuneRows rows() const { return rows_; }

private:
    std::vector<resources::ManifestTune> texts_; // owns every string the rows point into
    std::vector<TuneEntry> rows_;
};

} // namespace music
