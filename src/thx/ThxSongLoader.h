// Decoding a THX image (revisions 0 and 1) into a ThxSong.
#pragma once

#include "thx/ThxSong.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace thx {

enum class ThxLoadProblem {
    none,
    tooShort, // fewer than the 14 header bytes
    forbiddenSize, // exactly 65536 bytes
    badMagic, // the image does not start with "THX"
    badRevision, // revision 2 or above
    truncated, // a record would run past the end of the image
};

// What `loadSong` found: the problem, where it was found and which record.
struct ThxLoadResult {
    ThxLoadProblem problem = ThxLoadProblem::none;
    std::size_t offset = 0; // byte offset of the refused record
    const char* record = ""; // "sub-song start", "position", "track step", ...

    bool ok() const { return problem == ThxLoadProblem::none; }
    // One line for the user, e.g. "THX image truncated: track step at byte 120".
    std::string message() const;
};

// Decodes `image` into `song`. On success the song holds everything it needs
// and keeps no pointer into the image. A refused image leaves `song` empty
// (clearSong), so a caller that ignores the result can never play half a song.
// Title and instrument names are cut at the end of the image, never refused.
ThxLoadResult loadSong(ThxSong& song, std::span<const std::uint8_t> image);

} // namespace thx
