// SessionBus: connecting, serving the connection from the event loop, losing
// it, and watching who owns a bus name.
#include "platform/dbus/SessionBus.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {
namespace {
    // Messages handled per dispatch: a peer that floods the connection
    // cannot keep the window thread from its frames.
    constexpr int messagesPerDispatch = 64;
    constexpr const char* daemonName = "org.freedesktop.DBus";
    constexpr const char* daemonPath = "/org/freedesktop/DBus";
    constexpr const char* daemonInterface = "org.freedesktop.DBus";

    int onNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto* watch = static_cast<SessionBus::NameWatch*>(userdata);
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || watch->name != name)
            return 0;
        watch->changed(newOwner);
        return 0;
    }

    int onNameOwnerAnswer(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto* watch = static_cast<SessionBus::NameWatch*>(userdata);
        const char* owner = "";
        // An error answer (NameHasNoOwner, or the connection closing) means no owner.
        if (!sd_bus_message_is_method_error(message, nullptr))
            sd_bus_message_read(message, "s", &owner);
        watch->changed(owner != nullptr ? owner : "");
        return 0;
    }
} // namespace

SessionBus::~SessionBus()
{
    for (NameWatch& watch : watches_) {
        sd_bus_slot_unref(watch.signalMatch);
        sd_bus_slot_unref(watch.ownerQuery);
    }
    // NOTE: no flush: whatever is still queued for a stuck daemon is dropped
    // rather than waited for.
    if (bus_ != nullptr)
        sd_bus_close_unref(bus_);
}

bool SessionBus::connect()
{
    if (bus_ != nullptr)
        return connected();
    if (closed_)
        return false; // said once already
    sd_bus* bus = nullptr;
    const int result = sd_bus_open_user(&bus);
    if (result < 0) {
        closed_ = true;
        std::fprintf(stderr, "no session bus (%s): media keys and desktop tray items are not served\n",
            std::strerror(-result));
        return false;
    }
    bus_ = bus;
    return true;
}

void SessionBus::onDisconnected(std::function<void()> callback)
{
    disconnected_.push_back(std::move(callback));
}

void SessionBus::lose(int error)
{
    if (closed_)
        return;
    closed_ = true;
    std::fprintf(stderr, "session bus lost (%s): media keys and desktop tray items are no longer served\n",
        std::strerror(error < 0 ? -error : error));
    sd_bus_close(bus_);
    const auto callbacks = disconnected_;
    for (const auto& callback : callbacks)
        callback();
}

LoopSource::Wait SessionBus::wait()
{
    Wait wait;
    if (!connected())
        return wait;
    const int descriptor = sd_bus_get_fd(bus_);
    const int events = sd_bus_get_events(bus_);
    if (descriptor < 0 || events < 0) {
        // Let dispatch find out what is wrong, at once.
        wait.deadline = std::chrono::steady_clock::now();
        return wait;
    }
    wait.descriptor = descriptor;
    wait.events = static_cast<short>(events);
    std::uint64_t timeout = 0;
    // sd-bus counts on CLOCK_MONOTONIC, as steady_clock does on Linux.
    constexpr std::uint64_t farFuture = std::numeric_limits<std::int64_t>::max() / 2;
    if (sd_bus_get_timeout(bus_, &timeout) >= 0 && timeout < farFuture)
        wait.deadline = std::chrono::steady_clock::time_point(
            std::chrono::microseconds(static_cast<std::int64_t>(timeout)));
    return wait;
}

void SessionBus::dispatch()
{
    if (!connected())
        return;
    for (int round = 0; round < messagesPerDispatch; ++round) {
        const int result = sd_bus_process(bus_, nullptr);
        if (result < 0) {
            lose(result);
            return;
        }
        if (result == 0)
            break;
    }
    if (sd_bus_is_open(bus_) <= 0)
        lose(-ENOTCONN);
}

void SessionBus::watchNameOwner(const std::string& name, OwnerChanged changed)
{
    NameWatch& watch = watches_.emplace_back();
    watch.bus = this;
    watch.name = name;
    watch.changed = std::move(changed);
    if (!connected())
        return;
    // The signal first, then the question: a change between the two is
    // seen either way.
    const std::string match = std::string("type='signal',sender='") + daemonName + "',path='" + daemonPath
        + "',interface='" + daemonInterface + "',member='NameOwnerChanged',arg0='" + name + "'";
    sd_bus_add_match_async(bus_, &watch.signalMatch, match.c_str(), onNameOwnerChanged, nullptr, &watch);
    sd_bus_call_method_async(bus_, &watch.ownerQuery, daemonName, daemonPath, daemonInterface, "GetNameOwner",
        onNameOwnerAnswer, &watch, "s", name.c_str());
}

} // namespace platform
