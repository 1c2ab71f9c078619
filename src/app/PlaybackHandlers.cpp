// Playback handlers and the visuals' hooks, bound to the program's state.
#include "app/PlaybackHandlers.h"

#include "app/AppState.h"
#include "music/SoundLibrary.h"
#include "music/TuneExtraction.h"

namespace app {

void playTuneHandler(void* argument, std::uint32_t)
{
    // A handler whose argument yields no state does nothing; playTune is lent the window as a raw
    // pointer, while state.window keeps owning it.
    if (AppState* state = handlerState(argument))
        state->player.playTune(state->window.get());
}

void stopTuneHandler(void* argument, std::uint32_t)
{
    if (AppState* state = handlerState(argument))
        state->player.stopTune();
}

void nextTuneHandler(void* argument, std::uint32_t)
{
    if (AppState* state = handlerState(argument))
        state->player.nextTune();
}

void previousTuneHandler(void* argument, std::uint32_t)
{
    if (AppState* state = handlerState(argument))
        state->player.previousTune();
}

void wireVisualsHooks(AppState& state)
{
    visuals::VisualsHooks& hooks = state.visuals.hooks;
    // Every hook captures state by reference, so the AppState must outlive the visuals' hooks;
    // each call reads the fields as they are then, not as they were when wired.
    hooks.currentTune = [&state]() -> const music::TuneEntry* {
        const int index = state.playback.tuneIndex;
        const music::TuneRows tunes = state.playback.tunes;
        // A negative or too large index yields null: with 4 rows, index 4 or -1 gives no tune.
        if (index < 0 || static_cast<std::size_t>(index) >= tunes.size())
            return nullptr;
        return &tunes[static_cast<std::size_t>(index)];
    };
    hooks.hiddenMode = [&state] { return state.hiddenMode; };
    hooks.thxPlaying = [&state] { return state.hiddenTune.thxPlaying(); };
    // The level is read for whatever module handle playback holds at the moment of the call.
    hooks.channelLevel
        = [&state] { return state.player.library().BASS_ChannelGetLevel(state.playback.moduleHandle); };
    hooks.stopModuleSound = [&state] { state.player.library().BASS_Stop(); };
    hooks.startHiddenTune = [&state] { state.hiddenTune.startHiddenTune(state.archive); };
    hooks.extractTunes = [&state] { music::extractTunes(state.player); };
}

} // namespace app
