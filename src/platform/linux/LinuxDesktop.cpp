// The desktop on Linux: the X11 window system, the session bus in its event
// loop, and the tray area as a choice between an XEmbed tray icon (or its
// stand-in window) and a StatusNotifierItem; MPRIS for media keys.
#include "platform/Desktop.h"

#include "platform/TrayChoice.h"
#include "platform/dbus/MprisService.h"
#include "platform/dbus/RunningPlayer.h"
#include "platform/dbus/SessionBus.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "platform/x11/X11MessageBox.h"
#include "platform/x11/X11Tray.h"
#include "platform/x11/X11WindowSystem.h"

namespace platform {
namespace {

    class LinuxDesktopSession final : public DesktopSession {
    public:
        explicit LinuxDesktopSession(X11WindowSystem& system)
        {
            if (bus_.connect())
                system.addLoopSource(bus_);
            embeddedTray_ = std::make_unique<X11TrayIcon>(system);
            // Clicks on the item enter the event loop as the embedded icon's do.
            notifierItem_ = std::make_unique<StatusNotifierItem>(bus_, [&system](std::uint32_t parameter) {
                WindowEvent event;
                event.type = WindowEventType::trayMessage;
                event.trayParameter = parameter;
                system.postEvent(event);
            });
        }

        // The tray area over the two icons; the session keeps a view of it.
        std::unique_ptr<TrayChoice> makeTrayArea()
        {
            X11TrayIcon& embedded = *embeddedTray_;
            StatusNotifierItem& notifier = *notifierItem_;
            TrayHosts hosts;
            hosts.embeddingTray = [&embedded] { return embedded.trayHostPresent(); };
            hosts.embeddedInTray = [&embedded] { return embedded.docked(); };
            hosts.notifierHost = [&notifier] { return notifier.hostPresent(); };
            auto choice = std::make_unique<TrayChoice>(embedded, notifier, std::move(hosts));
            trayChoice_ = choice.get();
            notifier.onHostChanged([this](bool present) { trayChoice_->notifierHostChanged(present); });
            notifier.start();
            return choice;
        }

        bool trayIconShown() const override
        {
            return trayChoice_ != nullptr && trayChoice_->shown() != TrayChoice::Shown::none;
        }

        bool startMediaPlayer(MediaPlayerControls& controls) override
        {
            if (!bus_.connected())
                return false;
            mediaPlayer_ = std::make_unique<MprisService>(bus_, controls);
            return mediaPlayer_->start();
        }

        void refreshMediaPlayer() override
        {
            if (mediaPlayer_ != nullptr)
                mediaPlayer_->refresh();
        }

    private:
        SessionBus bus_;
        std::unique_ptr<X11TrayIcon> embeddedTray_;
        std::unique_ptr<StatusNotifierItem> notifierItem_;
        TrayChoice* trayChoice_ = nullptr; // owned by the caller of makeDesktop
        std::unique_ptr<MprisService> mediaPlayer_;
    };

} // namespace

Desktop makeDesktop()
{
    Desktop desktop;
    auto system = std::make_unique<X11WindowSystem>();
    auto session = std::make_unique<LinuxDesktopSession>(*system);
    desktop.trayArea = session->makeTrayArea();
    desktop.session = std::move(session);
    desktop.windowSystem = std::move(system);
    return desktop;
}

std::unique_ptr<WindowSystem> makeWindowSystem()
{
    return std::make_unique<X11WindowSystem>();
}

void installMessageBox()
{
    installX11MessageBox();
}

Handover handOverToRunningPlayer(const std::vector<std::string>& uris)
{
    return handOverOnSessionBus(uris);
}

} // namespace platform
