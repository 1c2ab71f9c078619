// LoopSource: a file descriptor that the window thread's event loop waits on
// beside the windowing system's own connection (the session bus, say).
#pragma once

#include <chrono>
#include <optional>

namespace platform {

// Registered with WindowSystem::addLoopSource. The event loop asks wait()
// before every sleep and calls dispatch() when the descriptor is ready or the
// deadline has passed, so everything a source does runs on the window thread,
// between two window events. Window thread only.
class LoopSource {
public:
    struct Wait {
        int descriptor = -1; // -1: nothing to watch (closed or not yet open)
        short events = 0; // poll(2) bits
        std::optional<std::chrono::steady_clock::time_point> deadline; // dispatch by then at the latest
    };

    virtual ~LoopSource() = default;
    virtual Wait wait() = 0;
    virtual void dispatch() = 0;
};

} // namespace platform
