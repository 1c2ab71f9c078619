// What remote controls see of the program and what their calls do: the
// buttons' and the tray icon's own operations.
#include "AppRig.h"

#include "app/DesktopServices.h"
#include "app/TrayIconHandlers.h"
#include "music/TuneTable.h"
#include "platform/TrayChoice.h"

namespace app::testing {
namespace {

    // Fixture that wires AppMediaControls to the rig's state and window, with a tray area that
    // chooses between two fake trays. The member order matters: embedded and notifier are declared
    // before choice, so they already exist when installChoice builds the choice from them, and
    // choice is set before controls, whose tray-visibility callback reads it.
    class MediaControlsTest : public AppRig {
    protected:
        // The tray area becomes a choice over two fakes; with no hosts it
        // shows the first.
        platform::TrayChoice* installChoice()
        {
            auto area = std::make_unique<platform::TrayChoice>(embedded, notifier, platform::TrayHosts {});
            platform::TrayChoice* made = area.get();
            // The state takes ownership of the choice, so the raw pointer returned stays valid
            // only while state().trayArea holds it.
            state().trayArea = std::move(area);
            return made;
        }

        FakeTray embedded;
        FakeTray notifier;
        platform::TrayChoice* choice = installChoice();
        AppMediaControls controls { state(), *window,
            [this] { return choice->shown() != platform::TrayChoice::Shown::none; } };
    };

    TEST_F(MediaControlsTest, NowPlayingDescribesTheCurrentRow)
    {
        // The first, second and last rows, so both ends of the index range of the tune table are
        // checked.
        for (const int row : { 0, 1, music::tuneCount - 1 }) {
            state().playback.tuneIndex = row;
            const platform::NowPlaying now = controls.nowPlaying();
            // row is never negative and stays below tuneCount, so the cast to size_t is exact.
            const music::TuneEntry& entry = music::tuneTable()[static_cast<std::size_t>(row)];
            EXPECT_EQ(now.track, row);
            EXPECT_EQ(now.title, entry.title);
            EXPECT_EQ(now.artist, entry.composer);
            // Nothing loaded: stopped, and no length known.
            EXPECT_FALSE(now.playing);
            EXPECT_EQ(now.lengthMicroseconds, 0);
        }
        // Row 0 is also checked against fixed text, so a table that agrees with nowPlaying but
        // holds other words is still caught.
        state().playback.tuneIndex = 0;
        EXPECT_EQ(controls.nowPlaying().artist, "Lumen");
        EXPECT_EQ(controls.nowPlaying().title, "Glacier Dawn");
    }

    TEST_F(MediaControlsTest, RaiseFromTheTrayIsTheIconsLeftClick)
    {
        // The window is first minimised into the tray so that raise has an icon to take down;
        // clearing the log afterwards leaves only the calls made by raise.
        fillTrayIcon(state(), *window);
        state().hiddenMode = true;
        state().trayRightClicks = 2;
        minimiseToTray(&state(), 0);
        windowSystem->log.clear();
        controls.raise();
        // The icon is added by the minimise and removed by raise; it goes to the embedded fake,
        // because a TrayChoice with no hosts shows the first tray.
        EXPECT_EQ(embedded.log, (std::vector<std::string> { "add", "remove" }));
        EXPECT_EQ(std::count(windowSystem->log.begin(), windowSystem->log.end(), "show"), 1);
        EXPECT_FALSE(state().hiddenMode);
        // raise acts as a left click on the icon: hidden mode is left and the right-click count
        // goes back to zero.
        EXPECT_EQ(state().trayRightClicks, 0u);
    }

    TEST_F(MediaControlsTest, RaiseOfAShownWindowKeepsHiddenMode)
    {
        // With no minimise before it, raise still shows the window but leaves the tray, hidden
        // mode and the right-click count untouched.
        state().hiddenMode = true;
        state().trayRightClicks = 1;
        windowSystem->log.clear();
        controls.raise();
        EXPECT_EQ(windowSystem->log, (std::vector<std::string> { "show" }));
        EXPECT_TRUE(embedded.log.empty());
        EXPECT_TRUE(state().hiddenMode);
        EXPECT_EQ(state().trayRightClicks, 1u);
    }

    TEST_F(MediaControlsTest, StopLeavesHiddenModeAndQuitEndsWithStatusOne)
    {
        state().hiddenMode = true;
        controls.stop();
        EXPECT_FALSE(state().hiddenMode);
        controls.quit();
        // quit does not end the test process: the rig records the exit status in endedWith, here
        // exactly one call with status 1.
        EXPECT_EQ(endedWith, (std::vector<int> { 1 }));
    }

} // namespace
} // namespace app::testing
