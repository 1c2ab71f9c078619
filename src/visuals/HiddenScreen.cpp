// The hidden screen and the back panel's click.
#include "visuals/HiddenScreen.h"

#include "visuals/BitmapFont.h"
#include "visuals/InfoPanel.h"
#include "visuals/PixelAccess.h"

#include <algorithm>

namespace visuals {

namespace {

    constexpr int noiseMask = 127; // grey levels 0..127
    constexpr int colourMask = 0xFF;

    struct MovingText {
        const char* text;
        int x;
        int y;
    };

    constexpr int noisePixels = panelWidth * panelHeight;
    constexpr int valuesPerStep = 8;

    // Every panel pixel, row by row, becomes an opaque grey; pixel i takes
    // byte i mod 8 of the generator's step i / 8.
    void drawNoise(resources::Pixmap panel, NoiseGenerator& noise)
    {
        std::uint8_t* pixel = panel;
        for (int first = 0; first < noisePixels; first += valuesPerStep) {
            std::uint64_t values = noise.next();
            const int count = std::min(valuesPerStep, noisePixels - first);
            for (int k = 0; k < count; ++k, values >>= 8, pixel += bytesPerPixel) {
                const auto grey = static_cast<std::uint8_t>(values & noiseMask);
                pixel[0] = pixel[1] = pixel[2] = grey;
                pixel[alphaByte] = opaqueAlpha;
            }
        }
    }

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
    drawNoise(panel, visuals.noise);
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
        visuals.font.drawTextf(fullOpacity, red, 0, blue, panel, panelWidth, panelHeight, "%s", moving.text);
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
