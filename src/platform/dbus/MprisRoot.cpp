// org.mpris.MediaPlayer2: the media player as an application (name, raise, quit).
#include "platform/dbus/MprisInterfaces.h"
#include "platform/dbus/MprisService.h"

#include <array>

namespace platform {
namespace {
    // These are the values of the Identity and DesktopEntry properties.
    constexpr const char* identity = "musicdisk";
    constexpr const char* desktopEntry = "musicdisk";

    MediaPlayerControls& controlsOf(void* userdata)
    {
        return static_cast<MprisService*>(userdata)->controls();
    }

    int raise(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // The refresh after the raise signals any playback change the raise itself caused.
        controlsOf(userdata).raise();
        static_cast<MprisService*>(userdata)->refresh();
        return sd_bus_reply_method_return(message, nullptr);
    }

    int quit(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // The answer goes out first (sd-bus writes it at once when nothing
        // else is queued): quitting ends the process without returning.
        sd_bus_reply_method_return(message, nullptr);
        controlsOf(userdata).quit();
        // The reply already went out above, and a non-negative result tells sd-bus that no error
        // occurred.
        return 1;
    }

    int getIdentity(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", identity);
    }

    int getDesktopEntry(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", desktopEntry);
    }

    // This copies the strings into a null-terminated array because sd_bus_message_append_strv
    // takes char**. For a count of 2 the array has 3 slots, and the last stays null from the
    // value-initialisation.
    template <std::size_t count>
    int appendList(sd_bus_message* reply, const std::array<const char*, count>& texts)
    {
        std::array<char*, count + 1> list {};
        for (std::size_t k = 0; k < count; ++k)
            list[k] = const_cast<char*>(texts[k]);
        return sd_bus_message_append_strv(reply, list.data());
    }

    int getUriSchemes(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // Sent as an "as" array built from the schemes list.
        return appendList(reply, openedUriSchemes);
    }

    int getMimeTypes(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return appendList(reply, openedMimeTypes);
    }
} // namespace

// Every property here is CONST, so none is ever signalled as changed.
const sd_bus_vtable mprisRootInterface[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", raise, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", quit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanRaise", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", getFalseProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Identity", "s", getIdentity, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("DesktopEntry", "s", getDesktopEntry, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", getUriSchemes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", getMimeTypes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

} // namespace platform
