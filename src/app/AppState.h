// AppState: the program-wide state of the music disk. Created on first use and
// kept for the whole run; touched only by the window thread.
#pragma once

#include "resources/DataArchive.h"
#include "resources/Pixmap.h"
#include "visuals/VisualsState.h"

#include <cstdint>

namespace app {

struct AppState {
    resources::DataArchive archive; // "data.bin", open from start-up to the end
    resources::Pixmap skinPixmap = nullptr; // "main.tga", 350 × 368 blue-first
    visuals::Visuals visuals; // font, scroll text, meters, panel, extraction flag
    bool hiddenMode = false;
    int tuneIndex = 0;
    // uFlags of the tray icon record: 0 until playback first fills the record.
    std::uint32_t trayIconFlags = 0;
};

AppState& appState();

} // namespace app
