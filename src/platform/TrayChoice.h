// TrayChoice: one tray icon shown the way the desktop supports best: in an
// XEmbed system tray, as a StatusNotifierItem, or in the stand-in window.
#pragma once

#include "platform/TrayIcon.h"

#include <functional>
#include <string>

namespace platform {

// What the choice asks about the desktop.
struct TrayHosts {
    std::function<bool()> embeddingTray; // an XEmbed tray manager runs
    std::function<bool()> embeddedInTray; // the embedded icon sits in such a tray, not in the stand-in
    std::function<bool()> notifierHost; // a StatusNotifierWatcher runs with a host registered
};

// Borrows the two ways of showing an icon: `embedded` docks into an XEmbed
// tray or, without one, shows the stand-in window; `notifier` is a
// StatusNotifierItem. Each add chooses: a StatusNotifierItem when a watcher
// with a host runs (desktops that offer both keep their XEmbed tray for old
// programs and may give its icons cramped slots), else an XEmbed tray when
// one runs, else the stand-in. While the icon is shown it moves when hosts
// come and go: to the stand-in (or a tray) when the watcher or its host
// goes, to a StatusNotifierItem when a watcher with a host appears while
// only the stand-in shows it (an icon docked in a tray stays there until the
// next add). Both report their clicks the same way, so the program sees one
// icon. Window thread only.
class TrayChoice final : public TrayIcon {
public:
    enum class Shown { none, embedded, notifier };

    TrayChoice(TrayIcon& embedded, TrayIcon& notifier, TrayHosts hosts);

    bool add(const IconImage& icon, std::string_view tip) override;
    bool remove() override;
    // A watcher with a host came (true) or went (false), or the watcher
    // refused the item (false).
    void notifierHostChanged(bool present);

    Shown shown() const { return shown_; }

private:
    bool showEmbedded();

    TrayIcon& embedded_;
    TrayIcon& notifier_;
    TrayHosts hosts_;
    Shown shown_ = Shown::none;
    IconImage icon_;
    std::string tip_;
};

} // namespace platform
