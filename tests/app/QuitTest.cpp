// Quitting: hidden mode left, archive closed, the process ended with status 1.
#include "AppRig.h"

#include "app/QuitApp.h"
#include "resources/ArchiveWriter.h"

namespace app::testing {
namespace {

    using QuitTest = AppRig;

    TEST_F(QuitTest, LeavesHiddenModeClosesTheArchiveAndEndsWithStatusOne)
    {
        const std::vector<std::uint8_t> disk = resources::buildArchive({ { "x", { 1, 2, 3 } } });
        ASSERT_EQ(state().archive.openBytes(disk, resources::ArchiveMode::Plain),
            resources::ArchiveOpenResult::Opened);
        state().hiddenMode = true;
        quitApp(window.get(), 0);
        EXPECT_FALSE(state().hiddenMode);
        EXPECT_FALSE(state().archive.isOpen());
        EXPECT_EQ(endedWith, std::vector<int> { 1 });
    }

} // namespace
} // namespace app::testing
