// Definitions of the program-wide objects. The synthesiser's live in this one
// file because only within a file does C++ fix the order of construction.
#include "app/ProgramObjects.h"

#include "app/AppState.h"
#include "music/SoundLibrary.h"

namespace app {

thx::ThxReplayer thxReplayer;
thx::WaveOutStream waveOutStream;
thx::HiddenTune hiddenTune { thxReplayer, waveOutStream };

AppState& appState()
{
    static AppState state { hiddenTune, music::soundLibrary() };
    return state;
}

} // namespace app
