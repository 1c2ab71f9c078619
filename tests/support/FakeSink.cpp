// The test sink.
#include "support/FakeSink.h"

#include <cstring>

namespace musictest {

// Appends the bytes as 16-bit samples, wakes any waitForWritten caller, then blocks until close or
// until few enough frames are unplayed. The wait is on the same mutex, so playTo and close can
// still run while the writer waits.
void FakeSink::write(std::span<const std::byte> frames)
{
    std::unique_lock lock(mutex_);
    const std::size_t oldSize = samples_.size();
    // Only whole 16-bit samples are kept: 7 bytes append 3 samples and the odd byte is dropped.
    samples_.resize(oldSize + frames.size() / sizeof(std::int16_t));
    std::memcpy(samples_.data() + oldSize, frames.data(),
        frames.size() / sizeof(std::int16_t) * sizeof(std::int16_t));
    changed_.notify_all();
    // Frames count as sample pairs. With queueFrames_ 4410 and played_ 0, the writer stays blocked
    // while more than 8820 samples are held, until playTo or close wakes it.
    changed_.wait(lock, [this] { return closed_ || samples_.size() / 2 - played_ <= queueFrames_; });
}

void FakeSink::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void FakeSink::playTo(std::uint64_t frame)
{
    std::lock_guard lock(mutex_);
    // The play position is clamped to the frames written, so the unplayed count in write's wait
    // never goes below zero.
    played_ = std::min<std::uint64_t>(frame, samples_.size() / 2);
    changed_.notify_all();
}

void FakeSink::waitForWritten(std::uint64_t frames)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return samples_.size() / 2 >= frames; });
}

std::vector<std::int16_t> FakeSink::written()
{
    std::lock_guard lock(mutex_);
    return samples_;
}

} // namespace musictest
