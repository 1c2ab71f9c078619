// The millisecond clock and sleeping, from the system's multimedia timer.
#include "platform/Clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace platform {

std::uint32_t timeGetTime()
{
    return ::timeGetTime();
}

void sleepMilliseconds(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}

} // namespace platform
