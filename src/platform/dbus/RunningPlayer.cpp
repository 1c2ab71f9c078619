// Handing a launch over to the disk that plays already, through the media
// player's own Raise and OpenUri.
#include "platform/dbus/RunningPlayer.h"

#include "platform/dbus/MprisService.h"

#include <systemd/sd-bus.h>

#include <cstdint>

namespace platform {
namespace {
    // A player that takes longer than this to answer a raise is taken for
    // stuck, and the launch plays on its own; opening a folder of many
    // modules reads them all before the answer, so that may take longer.
    constexpr std::uint64_t raiseTimeoutMicroseconds = 5'000'000;
    constexpr std::uint64_t openTimeoutMicroseconds = 30'000'000;

    struct BusConnection {
        sd_bus* bus = nullptr;
        ~BusConnection()
        {
            if (bus != nullptr)
                sd_bus_flush_close_unref(bus);
        }
    };

    struct CallError {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        ~CallError() { sd_bus_error_free(&error); }
    };

    // The unique name of the player's owner, or empty when none has it.
    std::string playerOwner(sd_bus* bus)
    {
        CallError failure;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "GetNameOwner", &failure.error, &reply, "s", MprisService::preferredName)
            < 0)
            return {};
        const char* owner = nullptr;
        std::string result;
        if (sd_bus_message_read(reply, "s", &owner) >= 0 && owner != nullptr)
            result = owner;
        sd_bus_message_unref(reply);
        return result;
    }

    // A call to the player; false with its error when it failed.
    bool callPlayer(sd_bus* bus, const std::string& owner, const char* interface, const char* method,
        const char* uri, CallError& failure)
    {
        sd_bus_message* call = nullptr;
        if (sd_bus_message_new_method_call(
                bus, &call, owner.c_str(), MprisService::objectPath, interface, method)
            < 0)
            return false;
        int result = uri != nullptr ? sd_bus_message_append(call, "s", uri) : 0;
        sd_bus_message* reply = nullptr;
        if (result >= 0)
            result = sd_bus_call(bus, call,
                uri != nullptr ? openTimeoutMicroseconds : raiseTimeoutMicroseconds, &failure.error, &reply);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        return result >= 0;
    }
} // namespace

Handover handOverOnSessionBus(const std::vector<std::string>& uris)
{
    BusConnection connection;
    if (sd_bus_open_user(&connection.bus) < 0)
        return {};
    const std::string owner = playerOwner(connection.bus);
    if (owner.empty())
        return {};
    if (uris.empty()) {
        CallError failure;
        if (!callPlayer(connection.bus, owner, MprisService::rootInterface, "Raise", nullptr, failure))
            return {};
        return { HandoverResult::handedOver, {}, {} };
    }
    for (std::size_t index = 0; index < uris.size(); ++index) {
        CallError failure;
        if (callPlayer(connection.bus, owner, MprisService::playerInterface, "OpenUri", uris[index].c_str(),
                failure))
            continue;
        // Only the player's own verdict on a path refuses it; a name holder
        // that is no disk, or one gone or stuck before the first URI, leaves
        // this launch to play on its own.
        if (!sd_bus_error_has_name(&failure.error, MprisService::unplayableError) && index == 0)
            return {};
        return { HandoverResult::refused, uris[index],
            failure.error.message != nullptr ? failure.error.message : "the playing disk did not answer" };
    }
    return { HandoverResult::handedOver, {}, {} };
}

} // namespace platform
