// BlockQueueDevice: the synthesiser's output device, which plays caller-owned
// blocks of PCM in the order they were queued, through an audio sink, on a
// thread of its own.
#pragma once

#include "platform/audio/AudioSink.h"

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

// Bits of BlockHeader::flags.
inline constexpr std::uint32_t blockDone = 0x1; // played, or dropped by reset; the owner may refill it
inline constexpr std::uint32_t blockPrepared = 0x2; // prepared on the device
inline constexpr std::uint32_t blockQueued = 0x10; // written and not yet played

// One block of samples. The owner fills `data`, `length` and `loops` while the
// block is not queued; while it is queued only the device reads them. `flags`
// is shared: the owner polls blockDone from its own thread while the device
// thread sets it.
struct BlockHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0; // bytes; a partial frame at the end is not played
    std::atomic<std::uint32_t> flags { 0 };
    std::uint32_t loops = 0; // kept for the owner; the device plays every block once
};

// Results of the device operations; success is 0.
enum class DeviceResult : int {
    success = 0,
    notOpen, // the device was never opened, or is closed
    alreadyOpen,
    badFormat, // not 1 or 2 channels of 8 or 16 bits at a positive rate
    noDevice, // no sink could be opened
    unprepared, // a block must be prepared before it is written
    stillPlaying, // the block (or, for close, some block) is still queued
    badBlock, // a block without data
};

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
class BlockQueueDevice {
public:
    explicit BlockQueueDevice(SinkOpener opener);
    // Drops whatever is queued and closes.
    ~BlockQueueDevice();
    BlockQueueDevice(const BlockQueueDevice&) = delete;
    BlockQueueDevice& operator=(const BlockQueueDevice&) = delete;

    DeviceResult open(const platform::AudioFormat& format);
    DeviceResult prepare(BlockHeader& block);
    // Refused while the block is queued.
    DeviceResult unprepare(BlockHeader& block);
    // Queues a prepared block behind the others; clears its done flag.
    DeviceResult write(BlockHeader& block);
    // Drops every queued block (the one being handed to the sink included),
    // marks them done and returns at once; the device thread then has the sink
    // drop what it still holds. A pause stays as it was.
    DeviceResult reset();
    // Holds the queue: nothing is played, not even silence, until restart.
    DeviceResult pause();
    DeviceResult restart();
    // Low word: left (or the only) channel, high word: right; 0xFFFF is full
    // volume. Applied to the samples as a linear gain.
    DeviceResult setVolume(std::uint32_t volume);
    DeviceResult getVolume(std::uint32_t& volume) const;
    // Refused while blocks are queued; otherwise ends the thread and the sink.
    DeviceResult close();

    bool isOpen() const;
    bool isPaused() const;
    std::size_t queuedBlocks() const;
    // Blocks accepted by write since open.
    std::uint64_t blocksWritten() const;
    // Frames (silence included) the device thread has taken on to hand to the
    // sink since open. Once reset has returned, every later frame is silence.
    std::uint64_t framesDelivered() const;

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
