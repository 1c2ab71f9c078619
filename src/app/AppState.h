// AppState: the program-wide state of the music disk. Created on first use and
// kept for the whole run; touched only by the window thread.
#pragma once

#include "app/AppPlaybackHost.h"
#include "app/NotifyIcon.h"
#include "music/Playback.h"
#include "platform/TrayIcon.h"
#include "platform/WindowSystem.h"
#include "resources/DataArchive.h"
#include "resources/Pixmap.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"
#include "visuals/VisualsState.h"

#include <array>
#include <cstdint>
#include <memory>

namespace app {

inline constexpr int buttonCount = 6;

// How the process ends after quitting: at once, without destructors.
using ProcessEnd = void (*)(int status);

struct AppState {
    resources::DataArchive archive; // "data.bin", open from start-up to the end
    resources::Pixmap skinPixmap = nullptr; // "main.tga", 350 × 368 blue-first
    visuals::Visuals visuals; // font, scroll text, meters, panel, extraction flag
    music::PlaybackState playback; // tuneIndex, module handle, library state
    AppPlaybackHost playbackHost { *this };
    music::Playback player { playback, archive, playbackHost };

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
    // The widgets, made by the layout in this order and never released.
    std::array<resources::ImageSet, buttonCount> buttonImages {};
    std::array<std::unique_ptr<skin::Widget>, buttonCount> buttons;
    std::unique_ptr<skin::Widget> rightMeter;
    std::unique_ptr<skin::Widget> leftMeter;
    std::unique_ptr<skin::Widget> scrollStrip;
    std::unique_ptr<skin::Widget> backPanel;

    ProcessEnd endProcess = nullptr; // null: _exit
};

AppState& appState();

} // namespace app
