// DibSurface: a 32-bit top-down pixel surface (blue, green, red, unused).
#pragma once

#include "platform/WindowTypes.h"

#include <cstdint>
#include <memory>

namespace platform {
class WindowSystem;
}

namespace skin {

// Owns width × height pixels of 4 bytes, rows directly after one another.
// Window thread only.
class DibSurface {
public:
    // Allocates the pixels (cleared). Without memory it shows the message box
    // "fljewkfew" and ends the process with exit status 1.
    DibSurface(int width, int height);
    // Same, but a failure is not reported and only ends the process (the
    // capture surface behaves this way).
    enum class Report { messageBox, silent };
    DibSurface(int width, int height, Report report);

    // Copies the surface to the window; `changed` lists what differs from
    // what the window was last given (the window may take more).
    int blitTo(platform::WindowSystem& system, const platform::Region& changed) const;
    void destroy();

    int width = 0;
    int height = 0;
    std::uint8_t* bits = nullptr;

private:
    std::unique_ptr<std::uint8_t[]> storage_;
};

} // namespace skin
