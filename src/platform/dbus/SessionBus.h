// SessionBus: the connection to the user's session bus, served as one more
// descriptor of the window thread's event loop.
#pragma once

#include "platform/LoopSource.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

namespace platform {

// Owns the sd-bus connection and the bus-name watches made through it.
// Nothing here blocks: every request to the bus daemon is asynchronous and
// its answer arrives through dispatch, so a daemon that is missing, stuck or
// gone never holds up the window thread. Method calls of the objects that
// others export on the connection (media player, tray item) run inside
// dispatch. Window thread only.
//
// Failures: connect prints one line on stderr when there is no bus; losing
// the connection later prints one line and calls the disconnect callbacks;
// the connection is not tried again.
class SessionBus final : public LoopSource {
public:
    SessionBus() = default;
    ~SessionBus() override;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Opens the connection; authentication and the daemon's greeting
    // complete later, in dispatch. False (after one line on stderr) when
    // there is no session bus to connect to.
    bool connect();
    // Open and not lost.
    bool connected() const { return bus_ != nullptr && !closed_; }
    // The connection, for exporting objects and sending messages; null
    // before connect succeeded.
    sd_bus* bus() const { return bus_; }

    // Calls `changed` with the unique name of the owner of `name` ("" for
    // none) once the daemon has said who owns it, and again every time that
    // changes.
    using OwnerChanged = std::function<void(const std::string& owner)>;
    void watchNameOwner(const std::string& name, OwnerChanged changed);
    // Called once when an open connection is lost.
    void onDisconnected(std::function<void()> callback);

    Wait wait() override;
    void dispatch() override;

    // One watched name; the slots' callbacks (in the source file) hold a
    // pointer to it.
    struct NameWatch {
        SessionBus* bus = nullptr;
        std::string name;
        OwnerChanged changed;
        sd_bus_slot* signalMatch = nullptr;
        sd_bus_slot* ownerQuery = nullptr;
    };

private:
    void lose(int error);

    sd_bus* bus_ = nullptr;
    bool closed_ = false;
    std::list<NameWatch> watches_; // a list: callbacks hold pointers to entries
    std::vector<std::function<void()>> disconnected_;
};

} // namespace platform
