// quitApp: stop the sound, close the archive, end the process.
#include "app/QuitApp.h"

#include "app/AppState.h"

#include <cstdio>
#include <cstdlib>

namespace app {

void quitApp(void* argument, std::uint32_t)
{
    AppState* quitting = handlerState(argument);
    if (quitting == nullptr)
        return;
    AppState& state = *quitting;
    state.player.leaveHiddenMode();
    state.player.library().BASS_Stop();
    state.player.freeTune();
    state.archive.close();
    // NOTE: _Exit skips every destructor and atexit handler on purpose; the
    // synthesiser's objects and the sound threads end with the process.
    std::fflush(nullptr);
    if (state.endProcess != nullptr)
        state.endProcess(exitAfterQuit);
    else
        std::_Exit(exitAfterQuit);
}

} // namespace app
