// The hidden screen and the back panel's click.
#include "visuals/HiddenScreen.h"

#include "visuals/BitmapFont.h"
#include "visuals/InfoPanel.h"
#include "visuals/PixelAccess.h"

namespace visuals {

namespace {

    constexpr int colourMask = 0xFF;

    struct MovingText {
        const char* text;
        int x;
        int y;
    };

} // namespace

void startHiddenTuneUnlessPlaying(const VisualsHooks& hooks)
{
    if (hooks.thxPlaying && hooks.thxPlaying())
        return;
    if (hooks.stopModuleSound)
        hooks.stopModuleSound();
    if (hooks.startHiddenTune)
        hooks.startHiddenTune();
}

void drawHiddenScreen(Visuals& visuals)
{
    resources::Pixmap panel = visuals.panel.backPanelPixmap;
    if (panel == nullptr)
        return;
    // Every pixel, row by row, becomes an opaque grey from the generator.
    visuals.noise.drawGreys(panel, static_cast<std::size_t>(panelWidth) * panelHeight);
    // The three texts swing across the panel at different speeds with the figure.
    const int h = visuals.panel.figureOffset;
    const MovingText texts[] = {
        { hiddenTitleText, h, 0 },
        { hiddenPressText, panelWidth - 2 * h, 10 },
        // NOTE: the third text runs from the panel's height, not its width.
        { hiddenExtractText, panelHeight - h, 28 },
    };
    for (const MovingText& moving : texts) {
        const auto blue = static_cast<int>(visuals.noise.next() & colourMask);
        const auto red = static_cast<int>(visuals.noise.next() & colourMask);
        visuals.font.textCursorX = moving.x;
        visuals.font.textCursorY = moving.y;
        visuals.font.drawText(fullOpacity, red, 0, blue, panel, panelWidth, panelHeight, moving.text);
    }
}

void onBackPanelClick(void* argument, std::uint32_t)
{
    if (argument == nullptr)
        return;
    Visuals& visuals = *static_cast<Visuals*>(argument);
    const bool hidden = visuals.hooks.hiddenMode && visuals.hooks.hiddenMode();
    // Only a click that really extracts sets the flag, so a click outside hidden
    // mode leaves the hidden screen's invitation working.
    if (hidden && !visuals.extractionDone) {
        if (visuals.hooks.extractTunes)
            visuals.hooks.extractTunes();
        visuals.extractionDone = true;
    }
}

} // namespace visuals
