// VisualsHooks: what the visuals read from and ask of the rest of the program.
#pragma once

#include "music/TuneTable.h"
#include "platform/Clock.h"

#include <cstdint>
#include <functional>

namespace visuals {

// The program wires these to the music, the synthesiser and the application
// state; tests drive them directly. An unset hook reads as 0, false or "no
// tune", and an unset action does nothing. All are called on the window thread.
struct VisualsHooks {
    // Milliseconds, wrapping at 2^32; the panel's motion follows it.
    std::function<std::uint32_t()> clock = platform::timeGetTime;
    // The row of the tune table that is current, or null.
    std::function<const music::TuneEntry*()> currentTune;
    std::function<bool()> hiddenMode;
    std::function<bool()> thxPlaying;
    // The playing module's channel level: low word left, high word right, 0..128 each.
    std::function<std::uint32_t()> channelLevel;
    // Stops all module output (the module stays loaded).
    std::function<void()> stopModuleSound;
    // Starts the chip tune of the hidden screen; afterwards thxPlaying reads true.
    std::function<void()> startHiddenTune;
    // Writes every tune into the "elite" folder.
    std::function<void()> extractTunes;
};

} // namespace visuals
