// AppState: the state of the music disk. The program makes one at its entry
// and keeps it for the whole run; every handler receives it as its slot
// argument. Touched only by the window thread.
#pragma once

#include "app/AppPlaybackHost.h"
#include "app/DesktopServices.h"
#include "app/NotifyIcon.h"
#include "app/OwnDisk.h"
#include "music/Playback.h"
#include "music/SoundLibrary.h"
#include "platform/Desktop.h"
#include "platform/TrayIcon.h"
#include "platform/WindowSystem.h"
#include "resources/DataArchive.h"
#include "resources/Pixmap.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"
#include "thx/HiddenTune.h"
#include "visuals/VisualsState.h"

#include <array>
#include <cstdint>
#include <memory>

namespace app {

inline constexpr int buttonCount = 6;

// How the process ends after quitting: at once, without destructors.
using ProcessEnd = void (*)(int status);

struct AppState {
    // `chipTune` plays the hidden mode's chip tune and `library` the modules;
    // the program's run on its program-wide synthesiser objects and sound library.
    AppState(thx::HiddenTune& chipTune, music::SoundLibrary& library)
        : hiddenTune(chipTune)
        , player(playback, archive, playbackHost, library)
    {
    }
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    thx::HiddenTune& hiddenTune; // holds `thxPlaying`
    resources::DataArchive archive; // "data.bin", open from start-up to the end
    OwnDisk ownDisk; // the disk's own table and scroll text, when it has them
    resources::Pixmap skinPixmap = nullptr; // "main.tga", 350 × 368 blue-first
    visuals::Visuals visuals; // font, scroll text, meters, panel, extraction flag
    music::PlaybackState playback; // tuneIndex, module handle, library state
    AppPlaybackHost playbackHost { *this };
    music::Playback player; // on the library given at construction

    bool hiddenMode = false;
    NOTIFYICONDATAA trayIcon {}; // uFlags 0 until playback first fills it
    std::uint32_t trayRightClicks = 0;

    platform::CursorHandle normalPointer = 0;
    platform::CursorHandle handPointer = 0;
    bool pointerIsHand = false;

    // The window system, the window and the tray area; made by start-up (or a test).
    std::unique_ptr<platform::WindowSystem> windowSystem;
    std::unique_ptr<skin::SkinWindow> window;
    std::unique_ptr<platform::TrayIcon> trayArea;
    // What the desktop's media player controls, and the desktop session
    // (null in tests), released before the controls it borrows.
    std::unique_ptr<AppMediaControls> mediaControls;
    std::unique_ptr<platform::DesktopSession> desktop;
    // The widgets, made by the layout in this order and never released.
    std::array<resources::ImageSet, buttonCount> buttonImages {};
    std::array<std::unique_ptr<skin::Widget>, buttonCount> buttons;
    std::unique_ptr<skin::Widget> rightMeter;
    std::unique_ptr<skin::Widget> leftMeter;
    std::unique_ptr<skin::Widget> scrollStrip;
    std::unique_ptr<skin::Widget> backPanel;

    ProcessEnd endProcess = nullptr; // null: _exit
};

// The state an event handler was registered with: its slot argument.
inline AppState* handlerState(void* argument)
{
    return static_cast<AppState*>(argument);
}

} // namespace app
