// The hidden screen: noise and three moving texts in the back panel, the start
// of the chip tune, and the click that extracts the tunes.
#pragma once

#include "visuals/VisualsState.h"

#include <cstdint>

namespace visuals {

inline constexpr const char* hiddenTitleText = "HIDDENPART!!";
inline constexpr const char* hiddenPressText = "PRESS THIS WINDOW";
inline constexpr const char* hiddenExtractText = "2EXTRACT TUNES!";

// The sound of the hidden mode, first step of the panel's hidden frame: unless
// the chip tune plays already, stops the module output and starts it.
void startHiddenTuneUnlessPlaying(const VisualsHooks& hooks);
// The drawing of the panel's hidden frame: fills the panel with grey noise
// from the Visuals' own generator and draws the three texts, coloured from
// the same generator, at positions that follow the figure's offset.
void drawHiddenScreen(Visuals& visuals);

// Click handler of the back panel (widget event 4); argument: the Visuals
// record. In hidden mode the first click of the run extracts the tunes; any
// other click, including every click outside hidden mode, does nothing.
void onBackPanelClick(void* visuals, std::uint32_t time);

} // namespace visuals
