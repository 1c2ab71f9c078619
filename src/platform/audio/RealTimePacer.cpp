// Real-time pacing for the sinks that have no device to do it.
#include "platform/audio/RealTimePacer.h"

#include <algorithm>
#include <thread>

namespace platform {

void RealTimePacer::start(int sampleRate, std::uint64_t latencyFrames)
{
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    latencyFrames_ = latencyFrames;
    framesWritten_ = 0;
    baseFrame_ = 0;
    baseTime_ = Clock::now();
}

std::uint64_t RealTimePacer::playedAt(Clock::time_point now) const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - baseTime_).count();
    const auto elapsedFrames = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0))
        * static_cast<std::uint64_t>(sampleRate_) / 1'000'000u;
    return std::min(framesWritten_, baseFrame_ + elapsedFrames);
}

bool RealTimePacer::addAndWait(std::uint64_t frames, std::optional<std::uint64_t> devicePlayed)
{
    Clock::time_point wakeTime;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // An empty queue means the device ran dry: it resumes from now.
        if (playedAt(now) >= framesWritten_) {
            baseFrame_ = framesWritten_;
            baseTime_ = now;
        }
        framesWritten_ += frames;
        if (devicePlayed) {
            baseFrame_ = std::min(*devicePlayed, framesWritten_);
            baseTime_ = now;
        }
        if (framesWritten_ - playedAt(now) <= latencyFrames_)
            return false;
        // As a sound card with two periods does, the writer wakes once half
        // of the queue has played, not as soon as the latest frames fit: a
        // writer of short blocks then sleeps once for several of them.
        const std::uint64_t queuedOnWaking = latencyFrames_ / 2;
        const std::uint64_t framesToPlay = framesWritten_ - queuedOnWaking - baseFrame_;
        wakeTime = baseTime_
            + std::chrono::microseconds(framesToPlay * 1'000'000u / static_cast<std::uint64_t>(sampleRate_));
    }
    if (wakeTime <= Clock::now())
        return false;
    std::this_thread::sleep_until(wakeTime);
    return true;
}

std::uint64_t RealTimePacer::framesPlayed() const
{
    std::lock_guard lock(mutex_);
    return playedAt(Clock::now());
}

void RealTimePacer::dropQueued()
{
    std::lock_guard lock(mutex_);
    baseFrame_ = framesWritten_;
    baseTime_ = Clock::now();
}

} // namespace platform
