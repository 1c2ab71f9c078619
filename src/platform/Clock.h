// The monotonic millisecond clock and sleeping, in place of timeGetTime/Sleep.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock; wraps at 2^32 like the original.
std::uint32_t timeGetTime();
void sleepMilliseconds(unsigned milliseconds);

} // namespace platform
