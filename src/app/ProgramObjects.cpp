// Definitions of the program-wide synthesiser objects. They live in this one
// file because only within a file does C++ fix the order of construction.
#include "app/ProgramObjects.h"

namespace app {

thx::ThxReplayer thxReplayer;
thx::WaveOutStream waveOutStream;
thx::HiddenTune hiddenTune { thxReplayer, waveOutStream };

} // namespace app
