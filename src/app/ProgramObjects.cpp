// Definitions of the program-wide synthesiser objects. Both live in this one
// file because only within a file does C++ fix the order of construction.
#include "app/ProgramObjects.h"

namespace app {

thx::ThxReplayer thxReplayer;
WaveOutStreamSlot waveOutStream;

} // namespace app
