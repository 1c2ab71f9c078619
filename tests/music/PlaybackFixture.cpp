// The playback fixture.
#include "PlaybackFixture.h"

#include "platform/MessageBox.h"

#include <cstdlib>

namespace musictest {

void PlaybackFixture::SetUp()
{
    // The recorder stands in for the dialog; "log" would bypass it.
    ::unsetenv("MUSICDISK_MESSAGEBOX");
    platform::setMessageBoxPresenter(
        [this](std::string_view text, std::string_view caption) { boxes.emplace_back(text, caption); });
}

void PlaybackFixture::TearDown()
{
    platform::setMessageBoxPresenter(nullptr);
}

void PlaybackFixture::openDisk(const std::set<int>& missingRows)
{
    const auto bytes = makeTuneArchive(missingRows);
    ASSERT_EQ(archive.openBytes(bytes, resources::ArchiveMode::plain), resources::ArchiveOpenResult::opened);
}

} // namespace musictest
