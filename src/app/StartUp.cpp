// appMain: the start-up steps, in their fixed order.
#include "app/StartUp.h"

#include "app/AppState.h"
#include "app/ScrollTextBlock.h"
#include "app/ScrollTextSetup.h"
#include "platform/MessageBox.h"
#include "resources/Pictures.h"

#include <cstdio>
#include <cstdlib>
#include <span>

namespace app {
namespace {

    constexpr const char* archivePath = "data.bin";
    constexpr const char* skinName = "main.tga";
    constexpr int skinWidth = 350;
    constexpr int skinHeight = 368;
    constexpr const char* fatalCaption = "arg,fifllflfflfan!!";

} // namespace

int appMain()
{
    AppState& state = appState();
    const std::span<std::uint8_t> block(scrollTextBlock, scrollTextBlockSize);

    state.trayIconFlags = 0;
    unscrambleScrollText(block);
    state.visuals.extractionDone = false;

    switch (state.archive.open(archivePath, resources::ArchiveMode::Packed)) {
    case resources::ArchiveOpenResult::Opened:
        break;
    case resources::ArchiveOpenResult::WrongMagic:
        // The archive has printed its line and closed its stream.
        std::exit(exitAfterWrongMagic);
    case resources::ArchiveOpenResult::CannotOpen:
        platform::showMessageBox("data.bin inge hittad", fatalCaption);
        return exitAfterFailure;
    }
    resources::setPictureArchive(&state.archive);

    visuals::ScrollText& scrollText = state.visuals.scrollText;
    scrollText.length = scrollTextLength(block);
    state.hiddenMode = false;
    scrollText.width = scrollTextWidth(scrollText.length);
    upperCaseScrollText(block.first(static_cast<std::size_t>(scrollText.length)));
    scrollText.text = reinterpret_cast<const char*>(scrollTextBlock);

    state.visuals.font.buildFont();
    state.tuneIndex = 0;

    state.skinPixmap = resources::loadTga32(skinName, skinWidth, skinHeight);
    if (state.skinPixmap == nullptr) {
        platform::showMessageBox("vafan", fatalCaption);
        return exitAfterFailure;
    }

    // FIXME: the skin window takes over from here; until then start-up ends
    // once everything the window needs is in place.
    std::puts("musicdisk: start-up reached the window");
    return 0;
}

} // namespace app
