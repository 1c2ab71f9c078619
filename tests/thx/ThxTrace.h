// Text traces of the replayer's per-frame, per-voice integer state.
#pragma once

#include "thx/ThxSong.h"

#include <string>
#include <vector>

namespace thx::testing {

// Plays `song` (sub-song 0) for `frames` frames and returns one line per frame:
// the position and step, then per voice its output volume and period, the
// waveform, where its wave source lies ("31.12": set 31, byte 12 of the set;
// "sq2": voice 2's square buffer; "-": none), envelope, note volume and the
// filter and square positions.
std::vector<std::string> traceSong(const ThxSong& song, int frames);

} // namespace thx::testing
