// The information panel's frame: scroll timing, strip, figure and names.
#include "visuals/InfoPanel.h"

#include "resources/Pictures.h"
#include "skin/PixelRowsMask.h"
#include "skin/Widget.h"
#include "visuals/BitmapFont.h"
#include "visuals/HiddenScreen.h"
#include "visuals/PixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace visuals {

namespace {

    // maskFigureAndTitle over columns first to end - 1 after they are copied
    // back from `names` (a panel-sized picture) in the same pass.
    void restoreAndMask(resources::Pixmap panel, const std::uint8_t* names, resources::Pixmap background,
        resources::Pixmap frame, std::int32_t figureOffset, int first, int end);

    // Pixels per millisecond of the scroll; single precision on purpose, the
    // scroll's speed is that of the float constant.
    constexpr float scrollRate = 0.04f;
    // The figure's clock runs three times as fast as the scroll's.
    constexpr double figureRate = 3.0;
    // Pixels per millisecond of the level-driven scroll.
    constexpr double driftRate = 0.01;
    // Per frame of the level-driven timing, scrollBase moves on by this (single
    // precision) less the level's share.
    constexpr float driftStep = 0.1f;
    constexpr double levelShare = 0.000001;
    // The scroll period has this much room beyond the strip and the text.
    constexpr int scrollGap = 7;

    constexpr std::uint8_t stripColour[3] = { 20, 41, 53 };
    constexpr int scrollTextRed = 255, scrollTextGreen = 255, scrollTextBlue = 255;
    constexpr int nameRed = 137, nameGreen = 158, nameBlue = 170;
    // Edge fade: columns 0..6 and width - 8 .. width - 2 are transparent.
    constexpr int fadeColumns = 7;
    constexpr int titleRow = 24;
    // From this row down, the title is hidden to the right of the figure.
    constexpr int titleMaskRow = 21;
    constexpr int titleMaskLead = 25;
    constexpr char levelDrivenInitial = 'X';
    constexpr char levelDrivenInitialLower = 'x';
    constexpr const char* backPictureName = "back.tga";

    // Converts toward zero; values no 32-bit int can hold are held at its limits.
    std::int32_t truncateToInt(double value)
    {
        constexpr double lowest = std::numeric_limits<std::int32_t>::min();
        constexpr double highest = std::numeric_limits<std::int32_t>::max();
        if (std::isnan(value))
            return 0;
        if (value <= lowest)
            return std::numeric_limits<std::int32_t>::min();
        if (value >= highest)
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(value);
    }

    double readClock(const VisualsHooks& hooks)
    {
        return hooks.clock ? static_cast<double>(hooks.clock()) : 0.0;
    }

    bool isOn(const std::function<bool()>& flag)
    {
        return flag && flag();
    }

    void markDirty(skin::Widget* widget)
    {
        if (widget != nullptr)
            widget->dirty = true;
    }

    void markRewritten(skin::Widget* widget)
    {
        if (widget != nullptr) {
            widget->pictureRewritten = true;
            widget->rewrittenPart = {};
        }
    }

    // Only `part` of the widget's picture was rewritten (added to what was).
    void markRewritten(skin::Widget* widget, const platform::Rectangle& part)
    {
        if (widget == nullptr)
            return;
        platform::Rectangle& listed = widget->rewrittenPart;
        if (!widget->pictureRewritten) {
            widget->pictureRewritten = true;
            listed = part;
        } else if (listed.left < listed.right) { // empty: all of it already
            listed = { std::min(listed.left, part.left), std::min(listed.top, part.top),
                std::max(listed.right, part.right), std::max(listed.bottom, part.bottom) };
        }
    }

    // Composers whose name starts with an x get a scroll that the music's level pushes.
    // Upper-cased in the C locale, the program's only one, where just 'x'
    // becomes 'X': two comparisons, no library call on every frame.
    bool usesLevelDrivenTiming(const music::TuneEntry* tune)
    {
        if (tune == nullptr || tune->composer == nullptr)
            return false;
        const char initial = tune->composer[0];
        return initial == levelDrivenInitial || initial == levelDrivenInitialLower;
    }

    std::int32_t nextScrollPosition(
        Visuals& visuals, const music::TuneEntry* tune, double scrollClock, bool hidden)
    {
        InfoPanel& panel = visuals.panel;
        if (!hidden && usesLevelDrivenTiming(tune)) {
            const double drift = readClock(visuals.hooks) * driftRate;
            const double push = static_cast<std::int32_t>(visuals.level) * levelShare;
            panel.driftBase -= push;
            panel.scrollBase = panel.scrollBase - push + static_cast<double>(driftStep);
            return truncateToInt(drift - panel.driftBase + visuals.scrollText.scrollOffset);
        }
        const std::int32_t position = truncateToInt(scrollClock - panel.scrollBase);
        visuals.scrollText.scrollOffset = position;
        return position;
    }

    void drawNames(Visuals& visuals, const music::TuneEntry* tune)
    {
        resources::Pixmap panel = visuals.panel.backPanelPixmap;
        if (tune == nullptr)
            return;
        BitmapFont& font = visuals.font;
        // Names are drawn as plain text: "%s", never as a format of their own.
        if (tune->composer != nullptr)
            font.drawTextf(fullOpacity, nameRed, nameGreen, nameBlue, panel, panelWidth, panelHeight, "%s",
                tune->composer);
        font.textCursorY = titleRow;
        if (tune->title != nullptr)
            font.drawTextf(
                fullOpacity, nameRed, nameGreen, nameBlue, panel, panelWidth, panelHeight, "%s", tune->title);
        font.textCursorY = 0;
    }

    // What a frame has to redraw of the back panel.
    enum class PanelChange {
        none, // it shows this frame already
        figure, // only the figure (its place or its picture)
        everything,
    };

    // Compares what the back panel shows with what this frame draws, and
    // remembers the latter as shown. `shownOffset`: the figure's offset before.
    PanelChange panelChangeFor(
        Visuals& visuals, const music::TuneEntry* tune, resources::Pixmap frame, std::int32_t& shownOffset)
    {
        InfoPanel& panel = visuals.panel;
        const char* composer = tune != nullptr ? tune->composer : nullptr;
        const char* title = tune != nullptr ? tune->title : nullptr;
        if (panel.backPanelPixmap == nullptr) {
            panel.panelDrawn.reset();
            return PanelChange::everything;
        }
        const auto sameText = [](bool had, const std::string& shown, const char* text) {
            return had == (text != nullptr) && (text == nullptr || shown == text);
        };
        PanelChange change = PanelChange::everything;
        if (panel.panelDrawn.has_value()) {
            const PanelDrawing& drawn = *panel.panelDrawn;
            if (drawn.background == panel.backPicture && drawn.panel == panel.backPanelPixmap
                && sameText(drawn.hasComposer, drawn.composer, composer)
                && sameText(drawn.hasTitle, drawn.title, title)) {
                if (drawn.figureOffset == panel.figureOffset && drawn.frame == frame)
                    return PanelChange::none;
                change = PanelChange::figure;
                shownOffset = drawn.figureOffset;
            }
        }
        if (!panel.panelDrawn.has_value())
            panel.panelDrawn.emplace();
        PanelDrawing& drawing = *panel.panelDrawn; // its strings keep their room
        drawing.figureOffset = panel.figureOffset;
        drawing.frame = frame;
        if (change == PanelChange::figure)
            return change;
        drawing.background = panel.backPicture;
        drawing.panel = panel.backPanelPixmap;
        drawing.hasComposer = composer != nullptr;
        drawing.hasTitle = title != nullptr;
        drawing.composer.assign(composer != nullptr ? composer : "");
        drawing.title.assign(title != nullptr ? title : "");
        return change;
    }

    constexpr auto panelBytes = static_cast<std::size_t>(panelWidth) * panelHeight * bytesPerPixel;

    // The edge fade: columns 0 to 6 and width - 8 to width - 2 transparent.
    // The text never reaches the last column, which keeps the strip's colour.
    void fadeStripEdges(resources::Pixmap strip)
    {
        for (int y = 0; y < stripHeight; ++y) {
            for (int x = 0; x < fadeColumns; ++x) {
                pixelAt(strip, stripWidth, x, y)[alphaByte] = 0;
                pixelAt(strip, stripWidth, stripWidth - 2 - x, y)[alphaByte] = 0;
            }
        }
    }

    void keepNamesLayer(InfoPanel& panel)
    {
        panel.namesLayer.assign(panel.backPanelPixmap, panel.backPanelPixmap + panelBytes);
    }

    // The figure moved from `shownOffset` (or changed its picture): the
    // columns it covered or covers now, which also hold both edges of the
    // title's mask, are copied back from the names layer and drawn again.
    // Every other column is the same in both frames.
    void redrawFigureColumns(InfoPanel& panel, resources::Pixmap frame, std::int32_t shownOffset)
    {
        const auto column = [](std::int64_t value) {
            return static_cast<int>(std::clamp<std::int64_t>(value, 0, panelWidth));
        };
        const int first = column(std::min(shownOffset, panel.figureOffset));
        const int end
            = column(static_cast<std::int64_t>(std::max(shownOffset, panel.figureOffset)) + figureWidth);
        if (first >= end)
            return; // the figure was and is off the panel
        restoreAndMask(panel.backPanelPixmap, panel.namesLayer.data(), panel.backPicture, frame,
            panel.figureOffset, first, end);
        markRewritten(panel.backPanel, { first, 0, end, panelHeight });
    }

} // namespace

void createStripPixmap(Visuals& visuals)
{
    if (visuals.panel.stripPixmap == nullptr)
        visuals.panel.stripPixmap = resources::allocatePixmap(stripWidth, stripHeight);
    prepareStripPixmap(visuals);
}

void readPanelPictures(InfoPanel& panel, resources::DataArchive& archive)
{
    for (int index = 0; index < figureFrameCount; ++index) {
        const std::string name = "bot" + std::to_string(index + 1) + ".tga";
        panel.figureFrames[static_cast<std::size_t>(index)]
            = resources::loadTga32(archive, name, figureWidth, figureHeight);
    }
    panel.backPicture = resources::loadTga24(archive, backPictureName, panelWidth, panelHeight);
    if (panel.backPanelPixmap == nullptr)
        panel.backPanelPixmap = resources::allocatePixmap(panelWidth, panelHeight);
    refreshBackPanel(panel);
    panel.panelDrawn.reset();
}

void prepareStripPixmap(Visuals& visuals)
{
    resources::Pixmap strip = visuals.panel.stripPixmap;
    if (strip != nullptr) {
        for (int y = 0; y < stripHeight; ++y) {
            for (int x = 0; x < stripWidth; ++x) {
                std::uint8_t* pixel = pixelAt(strip, stripWidth, x, y);
                pixel[0] = pixel[1] = pixel[2] = 0;
                pixel[alphaByte] = opaqueAlpha;
            }
        }
    }
    visuals.font.textCursorX = 0;
    visuals.font.textCursorY = 0;
    visuals.panel.stripDrawn.reset();
}

void refreshBackPanel(InfoPanel& panel)
{
    if (panel.backPanelPixmap == nullptr)
        return;
    // Every pixel: the background's colour (black without one), opaque.
    constexpr std::uint8_t black[3] = { 0, 0, 0 };
    constexpr auto pixels = static_cast<std::size_t>(panelWidth) * panelHeight;
    if (panel.backPicture != nullptr)
        copyColourRow(panel.backPanelPixmap, panel.backPicture, pixels, opaqueAlpha);
    else
        fillColourRow(panel.backPanelPixmap, black, opaqueAlpha, pixels);
}

std::int32_t scrollCursorX(std::int32_t position, std::int32_t textWidth)
{
    const std::int64_t period = static_cast<std::int64_t>(stripWidth) + textWidth + scrollGap;
    // C++'s % truncates, so the remainder takes the sign of the position.
    const std::int64_t remainder = period > 0 ? position % period : 0;
    return static_cast<std::int32_t>(stripWidth - remainder + scrollGap);
}

std::int32_t figureOffsetAt(std::int32_t figureClock)
{
    constexpr double swing = panelWidth - 5;
    constexpr double inset = 20;
    return truncateToInt(panelWidth - std::fabs(std::sin(figureClock * 0.01)) * swing - inset);
}

int figureFrameIndex(std::int32_t figureOffset)
{
    const std::int64_t step = truncateToInt(figureOffset * -0.1);
    return static_cast<int>(std::llabs(1 - step) % figureFrameCount);
}

namespace {
    template <class Rows>
    [[gnu::always_inline]] inline void maskFigureAndTitleRows(resources::Pixmap panel,
        const std::uint8_t* restore, resources::Pixmap background, resources::Pixmap frame,
        std::int32_t figureOffset, int firstColumn, int endColumn)
    {
        // The pass over each row, column x: first the background comes back at x
        // when x > h + 25 (rows 21 down), then the figure's column x, if opaque,
        // goes to column x + h when 0 < x + h < the panel's width. Neither reads
        // the panel, so each pixel ends with whichever write the pass made last:
        // with h > 0 the background's (it reaches column c after the figure's
        // write there), otherwise the figure's. Row by row, the two parts run as
        // separate loops in that order.
        const std::int64_t h = figureOffset;
        const auto clampColumn = [](std::int64_t column, std::int64_t end) {
            return static_cast<int>(std::clamp<std::int64_t>(column, 0, end));
        };
        firstColumn = std::clamp(firstColumn, 0, panelWidth);
        endColumn = std::clamp(endColumn, firstColumn, panelWidth);
        const int maskFirst = std::max(clampColumn(h + titleMaskLead + 1, panelWidth), firstColumn);
        const int figureFirst
            = std::max(clampColumn(1 - h, figureWidth), clampColumn(firstColumn - h, figureWidth));
        const int figureEnd = std::max(figureFirst,
            std::min(clampColumn(panelWidth - h, figureWidth), clampColumn(endColumn - h, figureWidth)));
        for (int y = 0; y < panelHeight; ++y) {
            if (restore != nullptr && firstColumn < endColumn)
                Rows::copyPixels(pixelAt(panel, panelWidth, firstColumn, y),
                    pixelAt(restore, panelWidth, firstColumn, y),
                    static_cast<std::size_t>(endColumn - firstColumn));
            const auto maskRow = [&] {
                if (background != nullptr && y >= titleMaskRow && maskFirst < endColumn)
                    Rows::copyColour(pixelAt(panel, panelWidth, maskFirst, y),
                        pixelAt(background, panelWidth, maskFirst, y),
                        static_cast<std::size_t>(endColumn - maskFirst));
            };
            const auto figureRow = [&] {
                // Blue-first into red-first without reordering: the figure's red and blue trade places.
                if (frame != nullptr && figureFirst < figureEnd)
                    Rows::copyColourWhereAlpha(
                        pixelAt(panel, panelWidth, static_cast<int>(figureFirst + h), y),
                        pixelAt(frame, figureWidth, figureFirst, y),
                        static_cast<std::size_t>(figureEnd - figureFirst));
            };
            if (h > 0) {
                figureRow();
                maskRow();
            } else {
                maskRow();
                figureRow();
            }
        }
    }

#if defined(__x86_64__)
    __attribute__((target("avx2"))) void maskFigureAndTitleAvx2(resources::Pixmap panel,
        const std::uint8_t* restore, resources::Pixmap background, resources::Pixmap frame,
        std::int32_t figureOffset, int firstColumn, int endColumn)
    {
        maskFigureAndTitleRows<skin::MaskRowsAvx2>(
            panel, restore, background, frame, figureOffset, firstColumn, endColumn);
    }
#endif

    void restoreAndMask(resources::Pixmap panel, const std::uint8_t* names, resources::Pixmap background,
        resources::Pixmap frame, std::int32_t figureOffset, int first, int end)
    {
        if (panel == nullptr)
            return;
#if defined(__x86_64__)
        if (skin::processorHasAvx2()) {
            maskFigureAndTitleAvx2(panel, names, background, frame, figureOffset, first, end);
            return;
        }
#endif
        maskFigureAndTitleRows<skin::MaskRowsPlain>(
            panel, names, background, frame, figureOffset, first, end);
    }
} // namespace

void maskFigureAndTitle(resources::Pixmap panel, resources::Pixmap background, resources::Pixmap frame,
    std::int32_t figureOffset, int firstColumn, int endColumn)
{
    restoreAndMask(panel, nullptr, background, frame, figureOffset, firstColumn, endColumn);
}

void maskFigureAndTitlePlain(resources::Pixmap panel, resources::Pixmap background, resources::Pixmap frame,
    std::int32_t figureOffset, int firstColumn, int endColumn)
{
    if (panel != nullptr)
        maskFigureAndTitleRows<skin::MaskRowsPlain>(
            panel, nullptr, background, frame, figureOffset, firstColumn, endColumn);
}

void drawScrollStrip(Visuals& visuals)
{
    resources::Pixmap strip = visuals.panel.stripPixmap;
    if (strip == nullptr) {
        visuals.font.textCursorX = 0;
        visuals.font.textCursorY = 0;
        return;
    }
    fillColourRow(strip, stripColour, keepAlpha, static_cast<std::size_t>(stripWidth) * stripHeight);
    visuals.font.drawScrollText(fullOpacity, scrollTextRed, scrollTextGreen, scrollTextBlue, strip,
        stripWidth, stripHeight, visuals.scrollText.length, visuals.scrollText.text);
    fadeStripEdges(strip);
}

void shiftScrollStrip(Visuals& visuals, int distance)
{
    resources::Pixmap strip = visuals.panel.stripPixmap;
    // Columns 7 to 206 - distance show what columns 7 + distance to 206
    // showed (all opaque): the characters that appear or vanish whole on a
    // step of the scroll all lie in the columns drawn again.
    const int lastShifted = stripWidth - 2 - fadeColumns - distance; // the last column moved
    if (strip == nullptr || distance <= 0 || lastShifted < fadeColumns) {
        drawScrollStrip(visuals);
        return;
    }
    const auto moved = static_cast<std::size_t>(lastShifted + 1 - fadeColumns) * bytesPerPixel;
    for (int y = 0; y < stripHeight; ++y)
        std::memmove(pixelAt(strip, stripWidth, fadeColumns, y),
            pixelAt(strip, stripWidth, fadeColumns + distance, y), moved);
    const int cursorX = visuals.font.textCursorX;
    const int cursorY = visuals.font.textCursorY;
    for (const auto& [first, end] :
        { std::pair { 0, fadeColumns }, std::pair { lastShifted + 1, stripWidth } }) {
        for (int y = 0; y < stripHeight; ++y)
            fillColourRow(pixelAt(strip, stripWidth, first, y), stripColour, keepAlpha,
                static_cast<std::size_t>(end - first));
        visuals.font.textCursorX = cursorX;
        visuals.font.textCursorY = cursorY;
        visuals.font.drawScrollTextColumns(fullOpacity, scrollTextRed, scrollTextGreen, scrollTextBlue, strip,
            stripWidth, stripHeight, visuals.scrollText.length, visuals.scrollText.text, first, end);
    }
    fadeStripEdges(strip);
}

void updateInfoPanel(void* argument, std::uint32_t)
{
    if (argument == nullptr)
        return;
    Visuals& visuals = *static_cast<Visuals*>(argument);
    InfoPanel& panel = visuals.panel;
    if (!panel.timingStarted) {
        panel.scrollBase = readClock(visuals.hooks) * static_cast<double>(scrollRate);
        panel.figureBase = panel.scrollBase * figureRate;
        panel.driftBase = readClock(visuals.hooks) * driftRate;
        panel.timingStarted = true;
    }
    visuals.font.textCursorY = 0;
    const double scrollClock = readClock(visuals.hooks) * static_cast<double>(scrollRate);
    const double figureClock = scrollClock * figureRate;
    const bool hidden = isOn(visuals.hooks.hiddenMode);
    // The current row, read once: nothing this handler calls changes the tune.
    const music::TuneEntry* tune = visuals.hooks.currentTune ? visuals.hooks.currentTune() : nullptr;

    panel.scrollPosition = nextScrollPosition(visuals, tune, scrollClock, hidden);
    visuals.font.textCursorX = scrollCursorX(panel.scrollPosition, visuals.scrollText.width);
    const StripDrawing strip { visuals.font.textCursorX, visuals.scrollText.text, visuals.scrollText.length,
        panel.stripPixmap };
    markDirty(panel.scrollStrip);
    if (panel.redrawEveryFrame || strip.strip == nullptr || panel.stripDrawn != strip) {
        markRewritten(panel.scrollStrip);
        // The same text a few pixels further on: what is shown moves left.
        const bool sameText = !panel.redrawEveryFrame && panel.stripDrawn.has_value()
            && panel.stripDrawn->text == strip.text && panel.stripDrawn->length == strip.length
            && panel.stripDrawn->strip == strip.strip;
        if (sameText)
            shiftScrollStrip(visuals, panel.stripDrawn->cursorX - strip.cursorX);
        else
            drawScrollStrip(visuals);
        panel.stripDrawn = strip;
    } else {
        // The strip already shows this; the cursor ends where drawing leaves it.
        visuals.font.textCursorX = 0;
        visuals.font.textCursorY = 0;
    }

    panel.figureOffset = figureOffsetAt(truncateToInt(figureClock - panel.figureBase));
    const resources::Pixmap frame
        = panel.figureFrames[static_cast<std::size_t>(figureFrameIndex(panel.figureOffset))];
    visuals.font.textCursorY = 0;
    markDirty(panel.backPanel);
    if (!hidden && !panel.redrawEveryFrame) {
        std::int32_t shownOffset = 0;
        const PanelChange change = panelChangeFor(visuals, tune, frame, shownOffset);
        if (change == PanelChange::none)
            return;
        if (change == PanelChange::figure && panel.namesLayer.size() == panelBytes) {
            redrawFigureColumns(panel, frame, shownOffset);
            return;
        }
    }
    markRewritten(panel.backPanel);
    if (hidden) {
        // No refresh from the background: the noise covers every pixel,
        // and changes nearly every one of them on every frame; noise and
        // texts are opaque.
        if (panel.backPanel != nullptr) {
            panel.backPanel->rewrittenEverywhere = true;
            panel.backPanel->opaqueEverywhere = true;
        }
        panel.panelDrawn.reset();
        startHiddenTuneUnlessPlaying(visuals.hooks);
        drawHiddenScreen(visuals);
    } else if (panel.backPanelPixmap != nullptr) {
        refreshBackPanel(panel);
        drawNames(visuals, tune);
        keepNamesLayer(panel);
        maskFigureAndTitle(panel.backPanelPixmap, panel.backPicture, frame, panel.figureOffset);
    }
}

} // namespace visuals
