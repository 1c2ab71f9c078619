// The information panel: the scroll strip with its moving text and edge fade,
// and the back panel with composer, title and the walking figure.
#pragma once

#include "visuals/PanelGeometry.h"
#include "visuals/VisualsState.h"

namespace resources {
class DataArchive;
}

#include <cstdint>

namespace visuals {

// Creation of the strip: allocates stripPixmap unless it exists (it stays null
// when memory is short), gives every pixel colour 0 and alpha 255 and sets the
// text cursor to (0, 0).
void createStripPixmap(Visuals& visuals);
// The same without the allocation, for a strip the caller provides.
void prepareStripPixmap(Visuals& visuals);
// Creation of the back panel's pictures: reads from `archive` "bot1.tga" to "bot8.tga" with
// loadTga32 at 39 × 53 and "back.tga" with loadTga24 at 156 × 45 (missing ones
// stay null after the reader's message), allocates backPanelPixmap and
// refreshes it.
void readPanelPictures(InfoPanel& panel, resources::DataArchive& archive);
// Copies the colour of backPicture into backPanelPixmap with alpha 255 (the
// panel's refresh at creation and at the start of every frame). Without a
// background the panel is painted black.
void refreshBackPanel(InfoPanel& panel);

// The text cursor for scroll position p: the strip's width minus p modulo the
// scroll period (strip width + text width + 7, remainder with the sign of p), plus 7.
std::int32_t scrollCursorX(std::int32_t position, std::int32_t textWidth);
// The figure's column offset for the figure clock k: trunc(136 - 151 |sin(k / 100)|).
std::int32_t figureOffsetAt(std::int32_t figureClock);
// The figure frame for offset h: |1 - trunc(-h / 10)| mod 8.
int figureFrameIndex(std::int32_t figureOffset);
// In one pass over the panel: to the right of column h + 25 from row 21 down
// the background comes back (hiding the title), and the figure's opaque pixels
// are copied to column x + h, bytes as stored. Null pictures leave their part
// out. Only panel columns firstColumn to endColumn - 1 are written.
void maskFigureAndTitle(resources::Pixmap panel, resources::Pixmap background, resources::Pixmap frame,
    std::int32_t figureOffset, int firstColumn = 0, int endColumn = panelWidth);
// The same in plain code, which maskFigureAndTitle uses where the processor
// has no AVX2 (tests run both).
void maskFigureAndTitlePlain(resources::Pixmap panel, resources::Pixmap background, resources::Pixmap frame,
    std::int32_t figureOffset, int firstColumn = 0, int endColumn = panelWidth);
// Colour bytes of every strip pixel to the strip colour, then the scroll text
// is drawn at the font's cursor and the edge columns are made transparent.
void drawScrollStrip(Visuals& visuals);

// The strip as drawScrollStrip draws it for a text cursor `distance` pixels
// left of the one the strip was drawn with (the same text): the text area
// moves left and only the columns at both edges are drawn again. Any other
// distance draws the whole strip.
void shiftScrollStrip(Visuals& visuals, int distance);
// Per-frame handler of the scroll strip (widget event 7); argument: the Visuals
// record. Redraws the strip and the back panel from the clock; in hidden mode
// the back panel's part first starts the chip tune (unless it plays) and then
// draws the hidden screen. Marks both widgets dirty.
void updateInfoPanel(void* visuals, std::uint32_t time);

} // namespace visuals
