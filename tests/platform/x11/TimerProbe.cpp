// Checks the skin window's timer on a real X display: each tick's event comes
// at least 1 ms after the timer fell due and ticks keep the 10 ms interval,
// while the window thread sleeps about once a tick (the
// event loop's wait covers the sleep before the tick's event; a second sleep
// of its own would double the thread's wake-ups). Every tick presents a
// changed pixel, so requests go out on every tick; a close request that
// another client sends during a tick, and that has (most likely) reached the
// connection before the tick's frame is written, is handled within a tick:
// the loop reads input that arrived while it wrote, not only what poll finds.
// With the argument "whole" every tick presents the whole window, through
// shared memory where the server has it: the completion events the presenter
// asks for must not add sleeps, and the close request is still handled
// within a tick.
// With the argument "unseen" the window hides itself on its first tick: every
// tick still comes, at the same pace on average, but the thread wakes once
// for a batch of ten, and the close request is handled within a batch.
// Prints one line per failure and "timer: all checks passed"; exit 1 on failure.
#include "CloseRequest.h"
#include "platform/x11/X11WindowSystem.h"
#include "skin/SkinWindow.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int size = 32;
// The first ticks may share their waits with the window's first events.
constexpr int settlingTicks = 5;
constexpr int countedTicks = 60;

struct Ticks {
    platform::X11WindowSystem* system = nullptr;
    skin::SkinWindow* window = nullptr;
    Display* other = nullptr; // another client, which asks the window to close
    std::vector<Clock::time_point> times;
    long switchesAtStart = 0;
    long switchesAtEnd = 0;
    std::size_t closedAtTick = 0; // ticks seen when the close request was handled
    bool whole = false; // every tick changes the whole window
    bool unseen = false; // the window is hidden from the first tick on
};

// While the window cannot be seen, one wake-up serves this many ticks.
constexpr int ticksPerUnseenWake = 10;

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
    if (ticks.unseen && ticks.times.size() == 1)
        ticks.window->hide();
    // A pixel that changes on every tick: each tick presents and writes.
    ticks.window->skinPixels[0] = static_cast<std::uint8_t>(ticks.times.size());
    ticks.window->markChanged({ 0, 0, ticks.whole ? size : 1, ticks.whole ? size : 1 });
    if (ticks.times.size() == settlingTicks)
        ticks.switchesAtStart = voluntarySwitches();
    if (ticks.times.size() == settlingTicks + countedTicks) {
        ticks.switchesAtEnd = voluntarySwitches();
        sendCloseRequest(ticks.other, ticks.system->nativeWindow());
    }
}

void onClosing(void* argument, std::uint32_t)
{
    Ticks& ticks = *static_cast<Ticks*>(argument);
    ticks.closedAtTick = ticks.times.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::uint8_t> skinPixels(static_cast<std::size_t>(size) * size * 4, 255);
    platform::X11WindowSystem system;
    skin::SkinWindow window(system, 0, 0, size, size, skinPixels.data(), nullptr);
    Ticks ticks;
    ticks.whole = argc > 1 && std::string_view(argv[1]) == "whole";
    ticks.unseen = argc > 1 && std::string_view(argv[1]) == "unseen";
    // Hidden, the ticks that follow a request come in the same batch.
    const std::size_t closeWithin = ticks.unseen ? ticksPerUnseenWake : 1;
    ticks.system = &system;
    ticks.window = &window;
    ticks.other = XOpenDisplay(nullptr);
    if (ticks.other == nullptr) {
        std::printf("FAIL: no second connection to the display\n");
        return 1;
    }
    window.setEventSlot(0, onTick, &ticks, skin::windowTimer);
    window.setEventSlot(1, onClosing, &ticks, skin::windowClosing);
    // Should the close request be left unread, the loop ends after a while anyway.
    constexpr std::size_t tickLimit = settlingTicks + countedTicks + 200;
    window.setEventSlot(
        2,
        [](void* argument, std::uint32_t) {
            Ticks& ticks = *static_cast<Ticks*>(argument);
            if (ticks.times.size() == tickLimit) {
                platform::WindowEvent close;
                close.type = platform::WindowEventType::closeRequested;
                ticks.system->postEvent(close);
            }
        },
        &ticks, skin::windowTimer);
    const Clock::time_point started = Clock::now();
    if (window.run() != skin::RunResult::loopEnded) {
        std::printf("FAIL: the window could not be shown\n");
        return 1;
    }
    XCloseDisplay(ticks.other);
    int failures = 0;
    if (ticks.times.size() < settlingTicks + countedTicks) {
        std::printf("FAIL: the loop ended after %zu ticks\n", ticks.times.size());
        return 1;
    }
    // Sent during tick settling + counted; handled before the tick after it,
    // or with it when the server was slow to pass the message on.
    if (ticks.closedAtTick > settlingTicks + countedTicks + closeWithin) {
        std::printf("FAIL: the close request sent during tick %d was handled after tick %zu\n",
            settlingTicks + countedTicks, ticks.closedAtTick);
        ++failures;
    }
    using std::chrono::microseconds;
    const auto first = std::chrono::duration_cast<microseconds>(ticks.times.front() - started).count();
    if (first < 11000) {
        std::printf(
            "FAIL: the first tick came %lld us after the start, before the 10 ms and the 1 ms sleep\n",
            static_cast<long long>(first));
        ++failures;
    }
    // Over many ticks the interval holds (a single gap may look short when
    // the tick before it was handled late; hidden, a batch's ticks come
    // together).
    const std::size_t last = ticks.times.size() - 1;
    const auto span = std::chrono::duration_cast<microseconds>(ticks.times[last] - ticks.times[0]).count();
    if (span < static_cast<long long>(last - (ticks.unseen ? ticksPerUnseenWake : 1)) * 10000) {
        std::printf("FAIL: %zu ticks took %lld us, less than the interval each\n", last,
            static_cast<long long>(span));
        ++failures;
    }
    // One sleep a tick; half as many again leaves room for stray events.
    // With whole frames, waking for the completion events (one every third
    // tick) would make a third more.
    // Hidden, one sleep a batch, with the same room.
    const long switches = ticks.switchesAtEnd - ticks.switchesAtStart;
    const long allowed = ticks.unseen ? countedTicks / ticksPerUnseenWake * 3 / 2 + 1
        : ticks.whole                 ? countedTicks * 11 / 10
                                      : countedTicks * 3 / 2;
    if (switches > allowed) {
        std::printf("FAIL: the window thread slept %ld times in %d ticks\n", switches, countedTicks);
        ++failures;
    }
    if (failures > 0)
        return 1;
    std::printf("timer: all checks passed (%ld sleeps in %d ticks)\n", switches, countedTicks);
    return 0;
}
