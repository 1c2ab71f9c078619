// The hidden screen and the back panel's click.
#include "visuals/HiddenScreen.h"

#include "visuals/BitmapFont.h"
#include "visuals/InfoPanel.h"
#include "visuals/PixelAccess.h"

#include <bit>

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
    constexpr int noiseSteps = (noisePixels + valuesPerStep - 1) / valuesPerStep;

    // An opaque grey pixel, as a word in memory order, of the low 7 bits of `value`.
    inline std::uint32_t greyPixel(std::uint8_t value)
    {
        const std::uint32_t grey = value & noiseMask;
        if constexpr (std::endian::native == std::endian::little)
            return grey | grey << 8 | grey << 16 | std::uint32_t { opaqueAlpha } << 24;
        else
            return grey << 24 | grey << 16 | grey << 8 | opaqueAlpha;
    }

    // Every panel pixel, row by row, becomes an opaque grey; pixel i takes
    // byte i mod 8 of the generator's step i / 8. The generator's bytes come
    // first, then one whole-pixel store each, a loop the compiler vectorises.
    void drawNoise(resources::Pixmap panel, NoiseGenerator& noise)
    {
        std::uint8_t values[noiseSteps * valuesPerStep];
        noise.fill(values, noiseSteps);
        for (int pixel = 0; pixel < noisePixels; ++pixel)
            platform::storePixel(panel + static_cast<std::size_t>(pixel) * bytesPerPixel, greyPixel(values[pixel]));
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
