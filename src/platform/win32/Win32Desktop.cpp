// The desktop on Windows: the window system on USER and GDI, the icon in the
// shell's notification area and MessageBoxA. Windows has no media-player
// service the program offers itself to.
#include "platform/Desktop.h"

#include "platform/MessageBox.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32WindowSystem.h"

#include <string>

namespace platform {
namespace {

    class Win32Session final : public DesktopSession {
    public:
        explicit Win32Session(const Win32TrayIcon& tray)
            : tray_(tray)
        {
        }
        bool trayIconShown() const override { return tray_.shown(); }
        bool startMediaPlayer(MediaPlayerControls&) override { return false; }
        void refreshMediaPlayer() override { }

    private:
        const Win32TrayIcon& tray_;
    };

} // namespace

Desktop makeDesktop()
{
    Desktop desktop;
    auto system = std::make_unique<Win32WindowSystem>();
    auto tray = std::make_unique<Win32TrayIcon>(*system);
    desktop.session = std::make_unique<Win32Session>(*tray);
    desktop.trayArea = std::move(tray);
    desktop.windowSystem = std::move(system);
    return desktop;
}

std::unique_ptr<WindowSystem> makeWindowSystem()
{
    return std::make_unique<Win32WindowSystem>();
}

void installMessageBox()
{
    // The program's texts are Windows-1252 bytes: MessageBoxA shows them as they are.
    setMessageBoxPresenter([](std::string_view text, std::string_view caption) {
        const std::string shownText(text);
        const std::string shownCaption(caption);
        MessageBoxA(nullptr, shownText.c_str(), shownCaption.c_str(), MB_OK);
    });
}

// Every launch plays on its own here.
Handover handOverToRunningPlayer(const std::vector<std::string>&)
{
    return {};
}

} // namespace platform
