// The desktop on Windows: the window system on USER and GDI, the icon in the
// shell's notification area and MessageBoxA. Windows offers no media-player
// service to programs of this kind: the session only reports the tray icon.
#include "platform/Desktop.h"

#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32TrayIcon.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform {
namespace {

    // Follows what the program did with the icon to answer trayIconShown.
    class Win32TrayArea final : public TrayIcon {
    public:
        explicit Win32TrayArea(Win32WindowSystem& system)
            : icon_(system)
        {
        }
        bool add(const IconImage& icon, std::string_view tip) override
        {
            shown_ = icon_.add(icon, tip);
            return shown_;
        }
        bool remove() override
        {
            shown_ = false;
            return icon_.remove();
        }
        bool shown() const { return shown_; }

    private:
        Win32TrayIcon icon_;
        bool shown_ = false;
    };

    class Win32DesktopSession final : public DesktopSession {
    public:
        explicit Win32DesktopSession(const Win32TrayArea& tray)
            : tray_(tray)
        {
        }
        bool trayIconShown() const override { return tray_.shown(); }
        bool startMediaPlayer(MediaPlayerControls&) override { return false; }
        void refreshMediaPlayer() override { }

    private:
        const Win32TrayArea& tray_;
    };

} // namespace

Desktop makeDesktop()
{
    Desktop desktop;
    auto system = std::make_unique<Win32WindowSystem>();
    auto tray = std::make_unique<Win32TrayArea>(*system);
    desktop.session = std::make_unique<Win32DesktopSession>(*tray);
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
    installWin32MessageBox();
}

} // namespace platform
