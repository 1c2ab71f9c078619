// BlockQueueDevice: the synthesiser's output device, which plays caller-owned
// blocks of PCM in the order they were queued, through an audio sink, on a
// thread of its own.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/BlockDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace thx {

// The device interface's types, under the names the synthesiser uses.
using platform::blockDone;
using platform::BlockHeader;
using platform::blockPrepared;
using platform::blockQueued;
using platform::DeviceResult;

// Makes and opens the sink the device plays through; null when none can be opened.
using SinkOpener = std::function<std::unique_ptr<platform::AudioSink>(const platform::AudioFormat&)>;

// Owns the sink and a device thread that takes queued blocks in order, scales
// them by the volume, hands them to the sink and marks each done once the sink
// has taken it. While open, not paused and without queued blocks, the device
// plays silence, as a sound card does, so a capture keeps real time.
//
// Every operation may be called from any thread except the device's own; the
// queue is guarded by one mutex inside the device, and a queued block's data
// is copied out under that mutex, so reset returns at once and the owner may
// refill a block as soon as it reads blockDone.
class BlockQueueDevice final : public platform::BlockDevice {
public:
    explicit BlockQueueDevice(SinkOpener opener);
    // Drops whatever is queued and closes.
    ~BlockQueueDevice() override;
    BlockQueueDevice(const BlockQueueDevice&) = delete;
    BlockQueueDevice& operator=(const BlockQueueDevice&) = delete;

    DeviceResult open(const platform::AudioFormat& format) override;
    DeviceResult prepare(BlockHeader& block) override;
    // Refused while the block is queued.
    DeviceResult unprepare(BlockHeader& block) override;
    // Queues a prepared block behind the others; clears its done flag.
    DeviceResult write(BlockHeader& block) override;
    // Drops every queued block (the one being handed to the sink included),
    // marks them done and returns at once; the device thread then has the sink
    // drop what it still holds. A pause stays as it was.
    DeviceResult reset() override;
    // Holds the queue: nothing is played, not even silence, until restart.
    DeviceResult pause() override;
    DeviceResult restart() override;
    // Low word: left (or the only) channel, high word: right; 0xFFFF is full
    // volume. Applied to the samples as a linear gain.
    DeviceResult setVolume(std::uint32_t volume) override;
    DeviceResult getVolume(std::uint32_t& volume) const override;
    // Refused while blocks are queued; otherwise ends the thread and the sink.
    DeviceResult close() override;

    bool isOpen() const override;
    bool isPaused() const override;
    std::size_t queuedBlocks() const override;
    // Blocks accepted by write since open.
    std::uint64_t blocksWritten() const override;
    // Frames (silence included) the device thread has taken on to hand to the
    // sink since open. Once reset has returned, every later frame is silence.
    std::uint64_t framesDelivered() const override;

private:
    void playLoop();
    // Copies the front block, scaled by the volume, into `scratch_`. Under the lock.
    void takeFrontBlock();
    void scaleInto(const std::uint8_t* data, std::size_t bytes);

    SinkOpener opener_;
    std::unique_ptr<platform::AudioSink> sink_;
    platform::AudioFormat format_ {};
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool open_ = false;
    bool closing_ = false;
    bool paused_ = false;
    std::uint32_t volume_ = 0xFFFFFFFF;
    std::deque<BlockHeader*> queue_;
    BlockHeader* playing_ = nullptr; // taken from the queue, not yet through the sink
    bool discardPending_ = false; // a reset dropped sound the sink may still hold
    std::uint64_t blocksWritten_ = 0;
    std::uint64_t framesDelivered_ = 0;

    // Device thread only.
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> silence_; // the longest piece of silence
    std::size_t silenceFrames_ = 1; // the shortest piece
};

} // namespace thx
