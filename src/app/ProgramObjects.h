// The synthesiser's two program-wide objects. They are constructed before
// main runs, the replayer first and the output stream second, and destroyed in
// reverse order at normal exit. The window thread and, in hidden mode, the
// synthesiser's feeder thread use them (see the thx library for the rules).
#pragma once

#include "thx/ThxReplayer.h"

namespace app {

// FIXME: a stand-in until the synthesiser's device stream exists; it keeps the
// object's place in the construction order.
struct WaveOutStreamSlot { };

extern thx::ThxReplayer thxReplayer;
extern WaveOutStreamSlot waveOutStream;

} // namespace app
