// Checks the skin window's timer on a real X display: each tick's event comes
// at least 1 ms after the timer fell due and ticks keep the 10 ms interval,
// while the window thread sleeps about once a tick (the
// event loop's wait covers the sleep before the tick's event; a second sleep
// of its own would double the thread's wake-ups).
// Prints one line per failure and "timer: all checks passed"; exit 1 on failure.
#include "platform/x11/X11WindowSystem.h"
#include "skin/SkinWindow.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int size = 32;
// The first ticks may share their waits with the window's first events.
constexpr int settlingTicks = 5;
constexpr int countedTicks = 60;

struct Ticks {
    platform::X11WindowSystem* system = nullptr;
    std::vector<Clock::time_point> times;
    long switchesAtStart = 0;
    long switchesAtEnd = 0;
};

long voluntarySwitches()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

void onTick(void* argument, std::uint32_t)
{
    Ticks& ticks = *static_cast<Ticks*>(argument);
    ticks.times.push_back(Clock::now());
    if (ticks.times.size() == settlingTicks)
        ticks.switchesAtStart = voluntarySwitches();
    if (ticks.times.size() == settlingTicks + countedTicks) {
        ticks.switchesAtEnd = voluntarySwitches();
        platform::WindowEvent close;
        close.type = platform::WindowEventType::closeRequested;
        ticks.system->postEvent(close);
    }
}

} // namespace

int main()
{
    std::vector<std::uint8_t> skinPixels(static_cast<std::size_t>(size) * size * 4, 255);
    platform::X11WindowSystem system;
    skin::SkinWindow window(system, 0, 0, size, size, skinPixels.data(), nullptr);
    Ticks ticks;
    ticks.system = &system;
    window.setEventSlot(0, onTick, &ticks, skin::windowTimer);
    const Clock::time_point started = Clock::now();
    if (window.run() != skin::RunResult::loopEnded) {
        std::printf("FAIL: the window could not be shown\n");
        return 1;
    }
    int failures = 0;
    if (ticks.times.size() < settlingTicks + countedTicks) {
        std::printf("FAIL: the loop ended after %zu ticks\n", ticks.times.size());
        return 1;
    }
    using std::chrono::microseconds;
    const auto first = std::chrono::duration_cast<microseconds>(ticks.times.front() - started).count();
    if (first < 11000) {
        std::printf("FAIL: the first tick came %lld us after the start, before the 10 ms and the 1 ms sleep\n",
            static_cast<long long>(first));
        ++failures;
    }
    // Over many ticks the interval holds (a single gap may look short when
    // the tick before it was handled late).
    const std::size_t last = ticks.times.size() - 1;
    const auto span = std::chrono::duration_cast<microseconds>(ticks.times[last] - ticks.times[0]).count();
    if (span < static_cast<long long>(last - 1) * 10000) {
        std::printf("FAIL: %zu ticks took %lld us, less than the interval each\n", last,
            static_cast<long long>(span));
        ++failures;
    }
    // One sleep a tick; half as many again leaves room for stray events.
    const long switches = ticks.switchesAtEnd - ticks.switchesAtStart;
    if (switches > countedTicks * 3 / 2) {
        std::printf("FAIL: the window thread slept %ld times in %d ticks\n", switches, countedTicks);
        ++failures;
    }
    if (failures > 0)
        return 1;
    std::printf("timer: all checks passed (%ld sleeps in %d ticks)\n", switches, countedTicks);
    return 0;
}
