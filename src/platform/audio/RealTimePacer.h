// RealTimePacer: a pretend sound card's play position, driven by the monotonic clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

// Tracks how many frames a device running at `sampleRate` would have played
// since start, and blocks the producer while more than `latencyFrames` are
// queued. When the producer falls behind, the position waits for it (an
// underrun) instead of running ahead of what was written.
// Producer thread: start, addAndWait. Any thread: framesPlayed.
class RealTimePacer {
public:
    void start(int sampleRate, std::uint64_t latencyFrames);
    // Counts `frames` as written, then sleeps until at most the latency is queued.
    void addAndWait(std::uint64_t frames);
    std::uint64_t framesPlayed() const;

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
