// The program-wide objects: the synthesiser's two, and the program's state.
// The synthesiser's are constructed before main runs, the replayer first and
// the output stream second, and destroyed in reverse order at normal exit
// (quitting ends the process without it). The window thread and, in hidden
// mode, the synthesiser's feeder thread use them (see the thx library for the
// rules).
#pragma once

#include "thx/HiddenTune.h"
#include "thx/ThxReplayer.h"
#include "thx/WaveOutStream.h"

namespace app {

struct AppState;

extern thx::ThxReplayer thxReplayer;
extern thx::WaveOutStream waveOutStream;
// Starts and stops the chip tune with the two; holds `thxPlaying`.
extern thx::HiddenTune hiddenTune;

// The program's one AppState, made on first use with the objects above and
// the process-wide sound library. Only the program's entry asks for it;
// everything else is handed it.
AppState& appState();

} // namespace app
