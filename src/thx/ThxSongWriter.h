// Building a THX image (revision 0 or 1) from a ThxSong described in code.
#pragma once

#include "thx/ThxSong.h"

#include <cstdint>
#include <string>
#include <vector>

namespace thx {

// Whether an all-zero track 0 is left out of the image (flagged in its header).
enum class TrackZeroStorage { omitWhenEmpty, alwaysStore };

struct ThxWriteResult {
    std::vector<std::uint8_t> image; // empty when the song cannot be written
    std::string error; // why not, e.g. "track 2 step 5: note 64 above 63"
    bool ok() const { return error.empty(); }
};

// Encodes `song`. The counts are taken from the arrays (positions, tracks,
// instruments with element 0 unused, play-lists, sub-song starts); the title,
// revision, speed multiplier and restart position from the fields. Every
// value must fit its bit field and every track must have the same length;
// values the replayer merely guards (a track number above the last track,
// an instrument number beyond the list) are written as they are.
ThxWriteResult writeSong(const ThxSong& song, TrackZeroStorage trackZero = TrackZeroStorage::omitWhenEmpty);

} // namespace thx
