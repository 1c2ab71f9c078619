// Visuals: everything the bitmap font, the information panel, the level meters
// and the hidden screen keep from one frame to the next.
#pragma once

#include "platform/WindowTypes.h"
#include "resources/Pixmap.h"
#include "visuals/BitmapFont.h"
#include "visuals/NoiseGenerator.h"
#include "visuals/ScrollText.h"
#include "visuals/VisualsHooks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skin {
class Widget;
}

namespace visuals {

inline constexpr int meterPictureCount = 6;
inline constexpr int figureFrameCount = 8;

// The six red-first 52 × 32 pictures of a meter: 0 unlit, 1 to 5 for rising levels.
using MeterPictures = std::array<resources::Pixmap, meterPictureCount>;

struct LevelMeter {
    MeterPictures pictures {};
    skin::Widget* widget = nullptr; // shows one of the pictures; null until the layout makes it
    // changes[a][b]: the part of picture b that drawing it over picture a
    // changes (see measurePictureChanges); valid while changesMeasured.
    std::array<std::array<platform::Rectangle, meterPictureCount>, meterPictureCount> changes {};
    bool changesMeasured = false;
};

// What the strip was last drawn from.
struct StripDrawing {
    std::int32_t cursorX = 0;
    const char* text = nullptr;
    std::int32_t length = 0;
    resources::Pixmap strip = nullptr;
    bool operator==(const StripDrawing&) const = default;
};

// What the back panel was last drawn from, outside hidden mode.
struct PanelDrawing {
    std::int32_t figureOffset = 0;
    resources::Pixmap frame = nullptr;
    resources::Pixmap background = nullptr;
    resources::Pixmap panel = nullptr;
    std::string composer;
    std::string title;
    bool hasComposer = false;
    bool hasTitle = false;
};

struct InfoPanel {
    resources::Pixmap stripPixmap = nullptr; // 215 × 15 red-first, owned by the program
    std::array<resources::Pixmap, figureFrameCount> figureFrames {}; // 39 × 53 blue-first
    resources::Pixmap backPicture = nullptr; // 156 × 45 red-first background
    resources::Pixmap backPanelPixmap = nullptr; // 156 × 45 red-first, redrawn every frame
    skin::Widget* scrollStrip = nullptr;
    skin::Widget* backPanel = nullptr;

    // Time bases, taken at the first frame and never reset.
    bool timingStarted = false;
    double scrollBase = 0;
    double figureBase = 0;
    double driftBase = 0;
    // The scroll position of the last frame, in pixels.
    std::int32_t scrollPosition = 0;
    // The figure's column offset of the last frame, -15 to 136.
    std::int32_t figureOffset = 0;

    // What the strip and the back panel were last drawn from. A frame that
    // would draw them from the same again leaves them, and their widgets,
    // alone; anything else (hidden mode, a missing picture) draws.
    std::optional<StripDrawing> stripDrawn;
    std::optional<PanelDrawing> panelDrawn;
    // The back panel as panelDrawn's background and names make it, before the
    // figure and the title's mask: a frame in which only the figure moved
    // copies back from it where the figure was and is, and draws nothing else.
    std::vector<std::uint8_t> namesLayer;
    // Draws both every frame, as if nothing were remembered: the long way, to compare against.
    bool redrawEveryFrame = false;
};

// One record per program, built by the layout and passed as the argument of
// every visuals event handler. Window thread only.
struct Visuals {
    VisualsHooks hooks;
    BitmapFont font;
    ScrollText scrollText;
    LevelMeter rightMeter;
    LevelMeter leftMeter;
    // The last whole channel level and its two halves; not updated in hidden mode.
    std::uint32_t level = 0;
    std::int32_t rightLevel = 0;
    std::int32_t leftLevel = 0;
    InfoPanel panel;
    // Set once the hidden screen's click has extracted the tunes; never cleared.
    bool extractionDone = false;
    // The hidden screen's noise and text colours.
    NoiseGenerator noise;
};

} // namespace visuals
