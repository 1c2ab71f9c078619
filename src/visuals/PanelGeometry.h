// Where the scroll strip and the information panel lie on the skin, and
// their sizes.
#pragma once

namespace visuals {

inline constexpr int stripX = 67;
inline constexpr int stripY = 346;
inline constexpr int stripWidth = 215;
inline constexpr int stripHeight = 15;
inline constexpr int panelX = 91;
inline constexpr int panelY = 265;
inline constexpr int panelWidth = 156;
inline constexpr int panelHeight = 45;
inline constexpr int figureWidth = 39;
inline constexpr int figureHeight = 53;

} // namespace visuals
