// The monotonic millisecond clock and sleeping, from the C++ clock.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t timeGetTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void sleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
