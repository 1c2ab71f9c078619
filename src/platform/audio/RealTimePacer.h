// RealTimePacer: a pretend sound card's play position, driven by the monotonic clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace platform {

// Tracks how many frames a device running at `sampleRate` would have played
// since start. A write that leaves more than `latencyFrames` queued blocks the
// producer until only half of them are, as a sound card with two periods
// does. When the producer falls behind, the position waits for it (an
// underrun) instead of running ahead of what was written.
// A sink in front of a real device may tell the pacer where the device really
// is; the clock then goes on from there, so a device that keeps time never
// waits on the pacer, and one that does not is held to real time all the same.
// Producer thread: start, addAndWait. Any thread: framesPlayed.
class RealTimePacer {
public:
    void start(int sampleRate, std::uint64_t latencyFrames);
    // Counts `frames` as written; when more than the latency is then
    // queued, sleeps until half of it is. `devicePlayed`, when given, is what the device says it has
    // played by now, of all frames written (these included). True when it had
    // to sleep.
    bool addAndWait(std::uint64_t frames, std::optional<std::uint64_t> devicePlayed = {});
    std::uint64_t framesPlayed() const;
    // Counts everything written as played from now: the device dropped what it held.
    void dropQueued();

private:
    using Clock = std::chrono::steady_clock;
    // Frames played at `now` on the current clock base; never beyond written.
    std::uint64_t playedAt(Clock::time_point now) const;

    mutable std::mutex mutex_;
    int sampleRate_ = 44100;
    std::uint64_t latencyFrames_ = 0;
    std::uint64_t framesWritten_ = 0;
    // The clock base: `baseFrame_` was being played at `baseTime_`.
    std::uint64_t baseFrame_ = 0;
    Clock::time_point baseTime_ {};
};

} // namespace platform
