// "spring.thx", the disk's chip tune, composed in code.
#pragma once

#include "thx/ThxSong.h"

namespace thxcompose {

// A revision-1 song of 36 bars (about 69 s) in A minor over Am-F-C-G: an
// intro, a first theme, a second theme, a break and a turnaround, after which
// it restarts at the first theme. Lead, arpeggio, bass and drums on the four
// voices, with play-lists, filter and square sweeps, vibrato, portamento,
// volume commands, hard cuts, note cuts and note delays.
thx::ThxSong springSong();

// Bars played before the song first restarts, and where it restarts.
constexpr int springBars = 36;
constexpr int springRestartBar = 4;

} // namespace thxcompose
