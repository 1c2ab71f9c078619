// StatusNotifierItem: the org.kde.StatusNotifierItem interface, its
// registration with the watcher and the clicks it passes on.
#include "platform/dbus/StatusNotifierItem.h"

#include "platform/IconScaling.h"
#include "platform/Windows1252.h"
#include "platform/dbus/SessionBus.h"

#include <systemd/sd-bus.h>

#include <unistd.h>

namespace platform {
namespace {
    // Id, Category and Status never change, so the table below marks their properties const.
    constexpr const char* itemId = "musicdisk";
    constexpr const char* category = "ApplicationStatus";
    constexpr const char* status = "Active";

    // Every table entry and every async reply in this file is registered with the item's this as
    // userdata, so this cast recovers the item that start, askForHost or registerWithWatcher
    // passed.
    StatusNotifierItem& itemOf(void* userdata)
    {
        return *static_cast<StatusNotifierItem*>(userdata);
    }

    // a(iiay): each image as width, height and its pixels as ARGB bytes in
    // network order.
    int appendPixmaps(sd_bus_message* reply, const std::vector<IconImage>& images)
    {
        // Each step runs only while result is non-negative. A failure inside one image is returned
        // at the top of the next pass, and a failure in the last image skips the final close, so
        // the negative result reaches sd-bus either way.
        int result = sd_bus_message_open_container(reply, 'a', "(iiay)");
        for (const IconImage& image : images) {
            if (result < 0)
                return result;
            std::vector<std::uint8_t> bytes;
            // Each 32-bit pixel becomes four bytes, high byte first, whatever the host's byte
            // order: 0x80FF0000 gives 0x80, 0xFF, 0x00, 0x00, that is alpha, red, green, blue.
            bytes.reserve(image.pixels.size() * 4);
            for (const std::uint32_t pixel : image.pixels) {
                for (int shift = 24; shift >= 0; shift -= 8)
                    bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
            }
            // One struct per image, opened and closed inside the array.
            result = sd_bus_message_open_container(reply, 'r', "iiay");
            if (result >= 0)
                result = sd_bus_message_append(reply, "ii", image.width, image.height);
            if (result >= 0)
                result = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
            if (result >= 0)
                result = sd_bus_message_close_container(reply);
        }
        // With no images, as from getNoPixmap and getToolTip, the array is opened and closed at
        // once, giving a valid empty a(iiay).
        if (result >= 0)
            result = sd_bus_message_close_container(reply);
        return result;
    }

    // Shared by the getters whose value is a fixed string.
    int getString(const char* value, sd_bus_message* reply)
    {
        return sd_bus_message_append(reply, "s", value);
    }

    int getId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return getString(itemId, reply);
    }

    int getCategory(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return getString(category, reply);
    }

    int getStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return getString(status, reply);
    }

    // No themed icon name is offered for any icon, so the picture reaches hosts only through
    // IconPixmap.
    int getEmptyString(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return getString("", reply);
    }

    int getTitle(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // title() returns a reference to the member, so the pointer stays valid while the append
        // copies it.
        return getString(itemOf(userdata).title().c_str(), reply);
    }

    int getWindowId(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // WindowId is always 0: no window is named to the host.
        return sd_bus_message_append(reply, "i", 0);
    }

    int getIconPixmap(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendPixmaps(reply, itemOf(userdata).pixmaps());
    }

    int getNoPixmap(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // The overlay and attention pixmaps read as empty arrays.
        return appendPixmaps(reply, {});
    }

    // (sa(iiay)ss): icon name, icon pixmaps, title, description.
    int getToolTip(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // The icon name is empty, there are no pixmaps, the title is the tip and the description
        // is empty. Each step is chained on result, as in appendPixmaps.
        int result = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
        if (result >= 0)
            result = sd_bus_message_append(reply, "s", "");
        if (result >= 0)
            result = appendPixmaps(reply, {});
        if (result >= 0)
            result = sd_bus_message_append(reply, "ss", itemOf(userdata).title().c_str(), "");
        if (result >= 0)
            result = sd_bus_message_close_container(reply);
        return result;
    }

    int getFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // ItemIsMenu is always false.
        return sd_bus_message_append(reply, "b", 0);
    }

    // The table instantiates this with trayLeftButtonUp or trayRightButtonUp, so the message is
    // fixed per method and the call's arguments are never read.
    template <std::uint32_t parameter> int click(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // The position (ii) is where the host was clicked; the disk does not need it.
        itemOf(userdata).click(parameter);
        // Every call gets an empty reply, even when click delivers nothing.
        return sd_bus_reply_method_return(message, nullptr);
    }

    int scroll(sd_bus_message* message, void*, sd_bus_error*)
    {
        // Scroll is accepted and answered, but its delta and orientation are ignored.
        return sd_bus_reply_method_return(message, nullptr);
    }

    int onRegisterAnswer(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // True is passed for a refusal: any error answer counts as one, and a normal return is
        // success.
        itemOf(userdata).registrationAnswered(sd_bus_message_is_method_error(message, nullptr) != 0);
        return 0;
    }

    // The watcher's IsStatusNotifierHostRegistered: an error (a watcher
    // without the property) counts as no host.
    int onHostAnswer(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // Properties.Get answers with a variant. A variant holding anything but a boolean fails
        // the read, and registered is then forced back to 0, so only a true boolean counts as a
        // host.
        int registered = 0;
        if (sd_bus_message_is_method_error(message, nullptr) != 0
            || sd_bus_message_read(message, "v", "b", &registered) < 0)
            registered = 0;
        itemOf(userdata).hostAnswered(registered != 0);
        return 0;
    }

    // A host registered with the watcher or went: ask again (others may stay).
    int onHostSignal(sd_bus_message*, void* userdata, sd_bus_error*)
    {
        // askForHost drops any query still in flight, so a burst of signals leaves only the last
        // answer to arrive.
        itemOf(userdata).askForHost();
        return 0;
    }

    // ContextMenu and SecondaryActivate both map to the right-button message. The properties
    // without the const flag (Title, IconPixmap, ToolTip) are the ones add changes.
    const sd_bus_vtable itemInterfaceTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ContextMenu", "ii", "", click<trayRightButtonUp>, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Activate", "ii", "", click<trayLeftButtonUp>, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", click<trayRightButtonUp>, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Scroll", "is", "", scroll, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
        SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_PROPERTY("Category", "s", getCategory, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Id", "s", getId, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Title", "s", getTitle, 0, 0),
        SD_BUS_PROPERTY("Status", "s", getStatus, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("WindowId", "i", getWindowId, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconName", "s", getEmptyString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", getIconPixmap, 0, 0),
        SD_BUS_PROPERTY("OverlayIconName", "s", getEmptyString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", getNoPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("AttentionIconName", "s", getEmptyString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", getNoPixmap, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("AttentionMovieName", "s", getEmptyString, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", getToolTip, 0, 0),
        SD_BUS_PROPERTY("ItemIsMenu", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_VTABLE_END,
    };
} // namespace

// The name is fixed at construction, so add, registerWithWatcher and remove all use the same
// string. Because of the pid it differs between processes.
StatusNotifierItem::StatusNotifierItem(SessionBus& bus, Deliver deliver)
    : bus_(bus)
    , deliver_(std::move(deliver))
    , serviceName_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1")
{
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Dropping each slot stops its callback from ever reaching this destroyed item. Unref of a
    // null slot does nothing.
    sd_bus_slot_unref(registration_);
    sd_bus_slot_unref(hostQuery_);
    for (sd_bus_slot* match : hostSignals_)
        sd_bus_slot_unref(match);
    sd_bus_slot_unref(objectSlot_);
}

bool StatusNotifierItem::start()
{
    if (!bus_.connected())
        return false;
    // A second start after a successful one returns true without exporting or subscribing again.
    if (objectSlot_ != nullptr)
        return true;
    if (sd_bus_add_object_vtable(
            bus_.bus(), &objectSlot_, objectPath, itemInterface, itemInterfaceTable, this)
        < 0)
        return false;
    // Hosts that register later, or go, are announced by the watcher.
    for (const char* member : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" }) {
        // The match names no sender, only the path, interface and member. If adding one fails,
        // that signal goes unwatched and start still succeeds.
        const std::string match = std::string("type='signal',path='") + watcherPath + "',interface='"
            + watcherName + "',member='" + member + "'";
        sd_bus_slot* slot = nullptr;
        if (sd_bus_add_match_async(bus_.bus(), &slot, match.c_str(), onHostSignal, nullptr, this) >= 0)
            hostSignals_.push_back(slot);
    }
    // The owner callback runs once the daemon answers and again on every change. A lost connection
    // is fed in as an empty owner, so the watcher and its host both count as gone.
    bus_.watchNameOwner(watcherName, [this](const std::string& owner) { watcherChanged(owner); });
    bus_.onDisconnected([this] { watcherChanged(""); });
    return true;
}

void StatusNotifierItem::watcherChanged(const std::string& owner)
{
    // The state before and after is compared so that hostChanged fires only on a change. When one
    // watcher with a host is replaced by another, the reset below turns presence from true to
    // false first, and hostAnswered later turns it back.
    const bool wasPresent = hostPresent();
    watcherOwner_ = owner;
    // Until the new watcher answers, it is not known to show anything.
    hostRegistered_ = false;
    if (!owner.empty()) {
        // Only an item that is shown is registered again; a hidden item waits for add.
        if (shown_)
            registerWithWatcher(); // a new watcher knows nothing of the item yet
        askForHost();
    }
    if (wasPresent != hostPresent() && hostChanged_)
        hostChanged_(hostPresent());
}

void StatusNotifierItem::askForHost()
{
    // Assigning the unref's null result clears the pointer. Dropping an earlier query means only
    // the latest answer calls hostAnswered.
    hostQuery_ = sd_bus_slot_unref(hostQuery_);
    if (!bus_.connected() || watcherOwner_.empty())
        return;
    sd_bus_call_method_async(bus_.bus(), &hostQuery_, watcherName, watcherPath,
        "org.freedesktop.DBus.Properties", "Get", onHostAnswer, this, "ss", watcherName,
        "IsStatusNotifierHostRegistered");
}

void StatusNotifierItem::hostAnswered(bool registered)
{
    // The query has been answered, so its slot is released.
    hostQuery_ = sd_bus_slot_unref(hostQuery_);
    const bool wasPresent = hostPresent();
    hostRegistered_ = registered;
    if (wasPresent != hostPresent() && hostChanged_)
        hostChanged_(hostPresent());
}

bool StatusNotifierItem::add(const IconImage& icon, std::string_view tip)
{
    // The item is offered only once it is exported and a watcher owns the name; otherwise nothing
    // changes.
    if (!bus_.connected() || objectSlot_ == nullptr || !watcherPresent())
        return false;
    // The pixmaps are rebuilt on every add, as one square image per entry of pixmapSizes: six,
    // from 16 to 64 pixels.
    pixmaps_.clear();
    for (const int size : pixmapSizes)
        pixmaps_.push_back(scaledIcon(icon, size, size));
    // The tip arrives as Windows-1252 and is converted, because D-Bus strings must be UTF-8.
    title_ = windows1252ToUtf8(tip);
    if (shown_) {
        // Shown already: hosts read the new picture and texts again.
        for (const char* signal : { "NewIcon", "NewTitle", "NewToolTip" })
            sd_bus_emit_signal(bus_.bus(), objectPath, itemInterface, signal, nullptr);
        return true;
    }
    shown_ = true;
    // NOTE: the name request and the registration are sent together; the
    // daemon handles them in order, so the watcher finds the name owned.
    sd_bus_request_name_async(bus_.bus(), nullptr, serviceName_.c_str(), 0, nullptr, nullptr);
    registerWithWatcher();
    return true;
}

void StatusNotifierItem::registerWithWatcher()
{
    // Any pending answer to an earlier registration is dropped, so onRegisterAnswer hears only
    // about the latest one.
    registration_ = sd_bus_slot_unref(registration_);
    sd_bus_call_method_async(bus_.bus(), &registration_, watcherName, watcherPath, watcherName,
        "RegisterStatusNotifierItem", onRegisterAnswer, this, "s", serviceName_.c_str());
}

// Success is not reported. A refusal is passed on only while the item is shown.
void StatusNotifierItem::registrationAnswered(bool refused)
{
    // A watcher that refuses the item leaves it unseen: the icon has to go
    // elsewhere.
    if (refused && shown_ && hostChanged_)
        hostChanged_(false);
}

bool StatusNotifierItem::remove()
{
    // Title and pixmaps are kept, so a later add replaces them. Dropping the pending registration
    // keeps a late refusal from reporting on an item already taken away.
    if (!shown_)
        return false;
    shown_ = false;
    registration_ = sd_bus_slot_unref(registration_);
    if (bus_.connected())
        sd_bus_release_name_async(bus_.bus(), nullptr, serviceName_.c_str(), nullptr, nullptr);
    return true;
}

void StatusNotifierItem::click(std::uint32_t trayParameter)
{
    // A host that still shows an item taken away gets no reaction.
    if (shown_ && deliver_)
        deliver_(trayParameter);
}

} // namespace platform
