// StatusNotifierItem: the tray icon as an org.kde.StatusNotifierItem, for
// desktops whose tray is a StatusNotifierWatcher and its hosts.
#pragma once

#include "platform/TrayIcon.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sd_bus_slot;

namespace platform {

class SessionBus;

// Owns the exported item at /StatusNotifierItem and, while the icon is
// shown, the name org.kde.StatusNotifierItem-<pid>-1 under which it is
// registered with the watcher (dropping the name takes the item away again).
// Follows the watcher's owner and whether a host (a panel that shows items)
// is registered with it: registers again when another watcher takes over,
// and says when a watcher with a host comes or goes, so that the icon can
// move elsewhere.
//
// Clicks reach the program as the tray messages of an embedded icon, through
// `deliver`: Activate as a left-button release, ContextMenu as a right-button
// release, and SecondaryActivate (a middle click) also as a right-button
// release, since some hosts never send ContextMenu. Window thread only.
class StatusNotifierItem final : public TrayIcon {
public:
    static constexpr const char* objectPath = "/StatusNotifierItem";
    static constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    // The icon sizes offered to hosts.
    static constexpr int pixmapSizes[] = { 16, 22, 24, 32, 48, 64 };

    using Deliver = std::function<void(std::uint32_t trayParameter)>;
    using HostChanged = std::function<void(bool present)>;

    StatusNotifierItem(SessionBus& bus, Deliver deliver);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Exports the item and starts following the watcher. False without a bus.
    bool start();
    // Whether a watcher runs (as last heard from the daemon).
    bool watcherPresent() const { return !watcherOwner_.empty(); }
    // Whether a watcher runs and says a host is registered with it: an
    // item registered there is shown.
    bool hostPresent() const { return watcherPresent() && hostRegistered_; }
    // Called when a watcher with a host comes or goes, and when the watcher
    // refuses the item.
    void onHostChanged(HostChanged callback) { hostChanged_ = std::move(callback); }

    // False while no watcher runs.
    bool add(const IconImage& icon, std::string_view tip) override;
    bool remove() override;

    // What the item's properties show.
    bool shown() const { return shown_; }
    const std::string& title() const { return title_; }
    const std::vector<IconImage>& pixmaps() const { return pixmaps_; }
    void click(std::uint32_t trayParameter);
    // The watcher's answer to the registration.
    void registrationAnswered(bool refused);
    // Asks the watcher whether a host is registered; the answer comes to
    // hostAnswered.
    void askForHost();
    void hostAnswered(bool registered);

private:
    void registerWithWatcher();
    void watcherChanged(const std::string& owner);

    SessionBus& bus_;
    Deliver deliver_;
    HostChanged hostChanged_;
    std::string watcherOwner_;
    bool hostRegistered_ = false; // as the watcher last answered
    std::string serviceName_;
    bool shown_ = false;
    std::string title_; // the tip in UTF-8
    std::vector<IconImage> pixmaps_;
    sd_bus_slot* objectSlot_ = nullptr;
    sd_bus_slot* registration_ = nullptr;
    sd_bus_slot* hostQuery_ = nullptr;
    std::vector<sd_bus_slot*> hostSignals_;
};

} // namespace platform
