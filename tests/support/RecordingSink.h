// RecordingSink: an audio sink for tests that keeps every write as one chunk
// and can hold writes at a gate, standing for a device that does not drain.
#pragma once

#include "platform/audio/AudioSink.h"
#include "thx/BlockQueueDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// What the sink saw, shared between the test and the sink the device owns.
struct SinkRecord {
    std::mutex mutex;
    std::condition_variable gateChanged;
    bool gateOpen = true;
    int opens = 0;
    bool closed = false;
    int discards = 0;
    platform::AudioFormat format {};
    std::vector<std::vector<std::uint8_t>> chunks;

    void setGate(bool open)
    {
        {
            std::lock_guard lock(mutex);
            gateOpen = open;
        }
        gateChanged.notify_all();
    }
    std::vector<std::vector<std::uint8_t>> copyChunks()
    {
        std::lock_guard lock(mutex);
        return chunks;
    }
    // Chunks of exactly `bytes` bytes, in order: the blocks, without the
    // device's pieces of silence (which are shorter).
    std::vector<std::uint8_t> joinedChunksOf(std::size_t bytes)
    {
        std::lock_guard lock(mutex);
        std::vector<std::uint8_t> joined;
        for (const auto& chunk : chunks)
            if (chunk.size() == bytes)
                joined.insert(joined.end(), chunk.begin(), chunk.end());
        return joined;
    }
};

class RecordingSink final : public platform::AudioSink {
public:
    explicit RecordingSink(std::shared_ptr<SinkRecord> record)
        : record_(std::move(record))
    {
    }
    bool open(const platform::AudioFormat& format) override
    {
        std::lock_guard lock(record_->mutex);
        record_->format = format;
        ++record_->opens;
        return true;
    }
    void write(std::span<const std::byte> frames) override
    {
        std::unique_lock lock(record_->mutex);
        record_->gateChanged.wait(lock, [this] { return record_->gateOpen; });
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frames.data());
        record_->chunks.emplace_back(bytes, bytes + frames.size());
        written_ += frames.size();
    }
    std::uint64_t framesPlayed() const override
    {
        std::lock_guard lock(record_->mutex);
        return written_ / record_->format.bytesPerFrame();
    }
    void discardQueued() override
    {
        std::lock_guard lock(record_->mutex);
        ++record_->discards;
    }
    void close() override
    {
        std::lock_guard lock(record_->mutex);
        record_->closed = true;
    }

private:
    std::shared_ptr<SinkRecord> record_;
    std::uint64_t written_ = 0;
};

inline thx::SinkOpener recordingOpener(std::shared_ptr<SinkRecord> record)
{
    return [record](const platform::AudioFormat& format) -> std::unique_ptr<platform::AudioSink> {
        auto sink = std::make_unique<RecordingSink>(record);
        sink->open(format);
        return sink;
    };
}

// Polls `condition` until it holds; false after `limit` (a hang guard, not a
// speed requirement).
inline bool eventually(
    const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testsupport
