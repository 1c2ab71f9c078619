// PanelRig: a Visuals record wired to test pictures, widgets and hooks, with a
// clock the test sets.
#pragma once

#include "skin/Widget.h"
#include "visuals/InfoPanel.h"
#include "visuals/VisualsState.h"

#include "TestCanvas.h"

#include <string>
#include <vector>

namespace visuals::testing {

inline constexpr Colour backColour = { 60, 70, 80, 9 };
inline constexpr Colour nameColour = { 137, 158, 170, 255 };

// Frame f is opaque all over with colour bytes (f, 100 + f, 200), except that
// its rows below the panel carry a colour that must never show.
inline Colour frameColour(int frame)
{
    // Frame 3, for example, is (3, 103, 200, 255).
    return { static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(100 + frame), 200, 255 };
}
inline constexpr Colour unusedFrameRows = { 7, 7, 7, 255 };

// The Visuals record points into the rig's own canvases and widgets, so those pointers stay valid
// only while the rig lives. The hooks capture this, so a rig is used where it was built.
struct PanelRig {
    PanelRig()
    {
        visuals.font.buildFont();
        for (int f = 0; f < figureFrameCount; ++f) {
            frames.emplace_back(figureWidth, figureHeight, frameColour(f));
            // Rows from panelHeight down are overwritten with unusedFrameRows, so any of those
            // rows reaching the panel would show up as that colour.
            for (int y = panelHeight; y < figureHeight; ++y)
                for (int x = 0; x < figureWidth; ++x)
                    frames.back().set(x, y, unusedFrameRows);
        }
        InfoPanel& panel = visuals.panel;
        panel.stripPixmap = strip.pixels();
        panel.backPicture = back.pixels();
        panel.backPanelPixmap = panelPixels.pixels();
        for (int f = 0; f < figureFrameCount; ++f)
            panel.figureFrames[static_cast<std::size_t>(f)] = frames[static_cast<std::size_t>(f)].pixels();
        panel.scrollStrip = &stripWidget;
        panel.backPanel = &panelWidget;
        // Preparing the strip and refreshing the back panel run only after every pixmap and widget
        // of the panel is wired.
        prepareStripPixmap(visuals);
        refreshBackPanel(panel);

        VisualsHooks& hooks = visuals.hooks;
        // The hooks read the rig's fields at call time. A test changes now, hidden, thxPlaying or
        // channelLevel between frames, and the next update sees the new value.
        hooks.clock = [this] { return now; };
        hooks.currentTune = [this] { return &tune; };
        hooks.hiddenMode = [this] { return hidden; };
        hooks.thxPlaying = [this] { return thxPlaying; };
        // Counting reads lets tests check how often an update asked for the level.
        hooks.channelLevel = [this] {
            ++levelReads;
            return channelLevel;
        };
        // Calls are appended with a trailing space, so their order can be compared as one string,
        // such as "stop start ".
        hooks.stopModuleSound = [this] { calls += "stop "; };
        hooks.startHiddenTune = [this] {
            calls += "start ";
            // Starting the hidden tune also sets thxPlaying, so the thxPlaying hook then reports
            // true.
            thxPlaying = true;
        };
        hooks.extractTunes = [this] { calls += "extract "; };
    }

    // The rig keeps its own copy of the text, so the pointer handed to the record stays valid
    // after the argument goes. Width is 7 per character: "abc" gives length 3 and width 21.
    void setScrollText(const std::string& text)
    {
        scrollText = text;
        visuals.scrollText.text = scrollText.c_str();
        visuals.scrollText.length = static_cast<std::int32_t>(scrollText.size());
        visuals.scrollText.width = static_cast<std::int32_t>(scrollText.size()) * 7;
    }

    // The clock is set before the update, so the update and the clock hook see the same time.
    void frameAt(std::uint32_t time)
    {
        now = time;
        updateInfoPanel(&visuals, now);
    }

    std::uint32_t now = 0;
    music::TuneEntry tune { "tune.mod", "Composer", "Title", 0 };
    bool hidden = false;
    bool thxPlaying = false;
    std::uint32_t channelLevel = 0;
    int levelReads = 0;
    std::string calls;
    std::string scrollText;

    Visuals visuals;
    TestCanvas strip { stripWidth, stripHeight };
    TestCanvas back { panelWidth, panelHeight, backColour };
    TestCanvas panelPixels { panelWidth, panelHeight };
    std::vector<TestCanvas> frames;
    resources::ImageSet noPictures {};
    skin::Widget stripWidget { stripX, stripY, stripWidth, stripHeight, noPictures, 3 };
    skin::Widget panelWidget { panelX, panelY, panelWidth, panelHeight, noPictures, 3 };
};

} // namespace visuals::testing
