// The monotonic millisecond clock (timeGetTime) and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock as a 32-bit count, which wraps at 2^32
// (about every 49.7 days).
std::uint32_t timeGetTime();
void sleepMilliseconds(unsigned milliseconds);

} // namespace platform
