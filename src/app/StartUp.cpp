// appMain: the start-up steps, in their fixed order.
#include "app/StartUp.h"

#include "app/AppState.h"
#include "app/DesktopServices.h"
#include "app/Layout.h"
#include "app/PlaybackHandlers.h"
#include "app/Pointers.h"
#include "app/ProgramArt.h"
#include "app/QuitApp.h"
#include "app/ScrollTextBlock.h"
#include "app/ScrollTextSetup.h"
#include "app/TrayIconHandlers.h"
#include "platform/DiskFile.h"
#include "platform/MessageBox.h"
#include "resources/Pictures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace app {
namespace {

    constexpr const char* skinName = "main.tga";
    constexpr int skinWidth = 350;
    constexpr int skinHeight = 368;
    constexpr const char* fatalCaption = "arg,fifllflfflfan!!";
    // The archive's own line for a file that is not a disk.
    constexpr const char* notADiskLine = "Farlo dansar visst i tanga!\n";

} // namespace

std::string unplayableMessage(const std::string& path)
{
    return "\"" + path + "\" is neither a music disk, nor a module, nor a folder with modules";
}

void refuseUnplayable(const std::string& path)
{
    std::fputs(notADiskLine, stdout);
    std::fflush(stdout);
    platform::showMessageBox(unplayableMessage(path), "musicdisk");
    std::exit(exitAfterWrongMagic);
}

std::span<std::uint8_t> builtInScrollText()
{
    return { scrollTextBlock, scrollTextBlockSize };
}

void setScrollText(AppState& state, std::span<std::uint8_t> text)
{
    visuals::ScrollText& scrollText = state.visuals.scrollText;
    scrollText.length = scrollTextLength(text);
    scrollText.width = scrollTextWidth(scrollText.length);
    upperCaseScrollText(text.first(static_cast<std::size_t>(scrollText.length)));
    scrollText.text = reinterpret_cast<const char*>(text.data());
}

int appMain(
    AppState& state, const std::string& diskPath, std::vector<OpenedTune> openedTunes, DiskOrigin origin)
{
    const std::span<std::uint8_t> block(scrollTextBlock, scrollTextBlockSize);
    // Nothing of ours is on the screen from here until the window: the wait
    // before the desktop is grabbed runs from now, with the start-up in it.
    const auto quietSince = std::chrono::steady_clock::now();

    state.trayIcon.uFlags = 0;
    unscrambleScrollText(block);
    state.visuals.extractionDone = false;

    // A disk unpacked whole into a temporary file beyond `ulimit -f` then fails
    // its write, which ends the program as any disk that does not unpack.
    platform::ignoreFileSizeLimitSignal();
    switch (state.archive.open(diskPath.c_str(), resources::ArchiveMode::packed)) {
    case resources::ArchiveOpenResult::opened:
        break;
    case resources::ArchiveOpenResult::wrongMagic:
        // The archive has printed its line and closed its stream. A disk the
        // user named gets a box naming it too, for a listener who started the
        // program from a launcher and sees no stdout; a disk the search found
        // ends with the line alone.
        if (origin == DiskOrigin::named)
            platform::showMessageBox(unplayableMessage(diskPath), "musicdisk");
        std::exit(exitAfterWrongMagic);
    case resources::ArchiveOpenResult::cannotOpen:
        // The message says only "not found"; why it could not be opened
        // (permissions, not a regular file) goes to stderr.
        if (!state.archive.openProblem().empty())
            std::fprintf(
                stderr, "musicdisk: %s: %s\n", diskPath.c_str(), state.archive.openProblem().c_str());
        platform::showMessageBox(diskPath + " inge hittad", fatalCaption);
        return exitAfterFailure;
    }

    // A disk may bring its own table and scroll text; they replace the built-in
    // ones. Opened modules make a disk of their own on this one's pictures.
    const OwnDiskRead ownDisk = openedTunes.empty()
        ? readOwnDisk(state.archive, state.ownDisk)
        : makeOpenedDisk(state.archive, std::move(openedTunes), state.ownDisk);
    if (ownDisk == OwnDiskRead::refused)
        return exitAfterFailure;
    if (state.ownDisk.tunes != nullptr)
        state.playback.tunes = state.ownDisk.tunes->rows();
    // The first tune's module is parsed on the side while the rest starts up.
    state.player.expectFirstTune();
    std::span<std::uint8_t> text = block;
    if (state.ownDisk.scrollText)
        text = std::span(*state.ownDisk.scrollText);

    state.hiddenMode = false;
    setScrollText(state, text);

    state.visuals.font.buildFont();
    state.playback.tuneIndex = 0;

    state.skinPixmap = resources::loadTga32(state.archive, skinName, skinWidth, skinHeight);
    if (state.skinPixmap == nullptr) {
        platform::showMessageBox("vafan", fatalCaption);
        return exitAfterFailure;
    }

    wireVisualsHooks(state);
    makeDesktop(state);
    const platform::IconImage* icon = loadIconResource(iconResource);
    state.window = std::make_unique<skin::SkinWindow>(
        *state.windowSystem, 0, 0, skinWidth, skinHeight, state.skinPixmap, icon);
    skin::SkinWindow& window = *state.window;
    window.countGrabWaitFrom(quietSince);
    buildLayout(state, window);

    window.setEventSlot(0, playTuneHandler, &state, skin::windowCreated);
    window.setEventSlot(1, quitApp, &state, skin::windowClosing);
    window.setEventSlot(2, showNormalPointer, &state, skin::windowPointerMoved);
    window.setEventSlot(3, showNormalPointer, &state, skin::windowCreated);
    window.setTrayMessageHandler(onTrayIconMessage, &state);
    startMediaPlayer(state, window);

    state.pointerIsHand = true;
    showNormalPointer(&state, 0);

    // Every way out of run ends with status 1: a window that could not be made
    // or a missing display (reported on stderr) as much as an ended loop.
    window.run();
    return exitAfterFailure;
}

} // namespace app
