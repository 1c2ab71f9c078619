// FakeSink: a sink that keeps everything written and plays only as far as the test says.
#pragma once

#include "platform/audio/AudioSink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace musictest {

// Blocks the writer while more than `queueFrames()` are unplayed, like a
// device with that much buffer (100 ms at 44100 Hz unless told otherwise). The
// test moves the play position with playTo.
class FakeSink final : public platform::AudioSink {
public:
    explicit FakeSink(std::uint64_t queueFrames = 4410)
        : queueFrames_(queueFrames)
    {
    }

    std::uint64_t queueFrames() const { return queueFrames_; }

    bool open(const platform::AudioFormat&) override { return true; }
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override { return played_; }
    void close() override;

    // Moves the play position (never past what was written) and lets the writer go on.
    void playTo(std::uint64_t frame);
    // Waits until at least `frames` frames have been written.
    void waitForWritten(std::uint64_t frames);
    // A copy of every stereo sample written so far.
    std::vector<std::int16_t> written();

private:
    const std::uint64_t queueFrames_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> samples_;
    std::atomic<std::uint64_t> played_ { 0 };
    bool closed_ = false;
};

} // namespace musictest
