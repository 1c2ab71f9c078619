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
    std::function<bool()> notifierWatcher; // a StatusNotifierWatcher runs
};

// Borrows the two ways of showing an icon: `embedded` docks into an XEmbed
// tray or, without one, shows the stand-in window; `notifier` is a
// StatusNotifierItem. Each add chooses: an XEmbed tray when one runs (the
// three-click gesture works there on every desktop), else a watcher's
// StatusNotifierItem, else the stand-in. While the icon is shown it moves
// when hosts come and go: to the stand-in (or a tray) when the watcher goes,
// back to a StatusNotifierItem when a watcher appears while only the
// stand-in shows it. Both report their clicks the same way, so the program
// sees one icon. Window thread only.
class TrayChoice final : public TrayIcon {
public:
    enum class Shown { none, embedded, notifier };

    TrayChoice(TrayIcon& embedded, TrayIcon& notifier, TrayHosts hosts);

    bool add(const IconImage& icon, std::string_view tip) override;
    bool remove() override;
    // The watcher came (true) or went (false), or refused the item (false).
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
