// A compact text form of a track: one token per step.
#pragma once

#include "thx/ThxSong.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace thxcompose {

// Thrown for a token the reader does not understand; composing is done at
// build time, so a typo in the score stops the tool with its message.
struct TrackTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads `text`, whitespace-separated tokens, one per step:
//   .          an empty step
//   A4, C#5    a note (C4 is note 37), played with `instrument`
//   A4~        a note without an instrument: the running sound changes pitch
//   A4/5       a note played with instrument 5 instead of `instrument`
//   X!CPP      any of the above with command C and parameter PP (hex digits),
//              e.g. "E5!320" (tone portamento), ".!EC2" (note cut), "A4!ED2"
// A tone portamento (command 3 or 5) never names the instrument.
// The track must have exactly `length` steps.
std::vector<thx::ThxStep> readTrack(const std::string& text, int instrument, int length);

// The note number of a name such as "A4" or "F#3" (C4 = 37, C1 = 1).
int noteNumber(const std::string& name);

} // namespace thxcompose
