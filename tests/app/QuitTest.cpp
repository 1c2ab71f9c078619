// Quitting: hidden mode left, archive closed, the process ended with status 1;
// and handlers registered without a state.
#include "AppRig.h"

#include "app/PlaybackHandlers.h"
#include "app/Pointers.h"
#include "app/QuitApp.h"
#include "app/TrayIconHandlers.h"
#include "resources/ArchiveWriter.h"

namespace app::testing {
namespace {

    using QuitTest = AppRig;

    TEST_F(QuitTest, LeavesHiddenModeClosesTheArchiveAndEndsWithStatusOne)
    {
        const std::vector<std::uint8_t> disk = resources::buildArchive({ { "x", { 1, 2, 3 } } });
        ASSERT_EQ(state().archive.openBytes(disk, resources::ArchiveMode::plain),
            resources::ArchiveOpenResult::opened);
        state().hiddenMode = true;
        quitApp(&state(), 0);
        EXPECT_FALSE(state().hiddenMode);
        EXPECT_FALSE(state().archive.isOpen());
        EXPECT_EQ(endedWith, std::vector<int> { 1 });
    }

} // namespace
} // namespace app::testing

namespace app::testing {
namespace {

    using HandlerArgumentTest = AppRig;

    // A slot registered without its state does nothing rather than crash.
    TEST_F(HandlerArgumentTest, HandlersWithoutAStateDoNothing)
    {
        state().hiddenMode = true;
        for (const skin::EventHandler handler :
            { playTuneHandler, stopTuneHandler, nextTuneHandler, previousTuneHandler, quitApp, minimiseToTray,
                showHandPointer, showNormalPointer, panelHoverPointer })
            handler(nullptr, 0);
        onTrayIconMessage(nullptr, *window, 517);
        EXPECT_TRUE(state().hiddenMode);
        EXPECT_TRUE(endedWith.empty());
        EXPECT_TRUE(tray->log.empty());
        EXPECT_TRUE(windowSystem->cursorsSet.empty());
    }

} // namespace
} // namespace app::testing
