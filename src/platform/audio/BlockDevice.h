// BlockDevice: an output device that plays caller-owned blocks of PCM in the
// order they were queued (the synthesiser's stream feeds one). The block
// queue over an audio sink (thx/BlockQueueDevice.h) is one; a system may have
// its own (the Windows waveOut device).
#pragma once

#include "platform/audio/AudioSink.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Bits of BlockHeader::flags.
inline constexpr std::uint32_t blockDone = 0x1; // played, or dropped by reset; the owner may refill it
inline constexpr std::uint32_t blockPrepared = 0x2; // prepared on the device
inline constexpr std::uint32_t blockQueued = 0x10; // written and not yet played

// One block of samples. The owner fills `data`, `length` and `loops` while the
// block is not queued; while it is queued only the device reads them. `flags`
// is shared: the owner polls blockDone from its own thread while the device
// sets it from another.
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
    noDevice, // no device could be opened
    unprepared, // a block must be prepared before it is written
    stillPlaying, // the block (or, for close, some block) is still queued
    badBlock, // a block without data
};

// Every operation may be called from any thread; a device guards its own
// queue. Once reset has returned, every queued block is marked done.
class BlockDevice {
public:
    virtual ~BlockDevice() = default;

    virtual DeviceResult open(const AudioFormat& format) = 0;
    virtual DeviceResult prepare(BlockHeader& block) = 0;
    // Refused while the block is queued.
    virtual DeviceResult unprepare(BlockHeader& block) = 0;
    // Queues a prepared block behind the others; clears its done flag.
    virtual DeviceResult write(BlockHeader& block) = 0;
    // Drops every queued block and marks them done. A pause stays as it was.
    virtual DeviceResult reset() = 0;
    // Holds the queue until restart.
    virtual DeviceResult pause() = 0;
    virtual DeviceResult restart() = 0;
    // Low word: left (or the only) channel, high word: right; 0xFFFF is full volume.
    virtual DeviceResult setVolume(std::uint32_t volume) = 0;
    virtual DeviceResult getVolume(std::uint32_t& volume) const = 0;
    // Refused while blocks are queued.
    virtual DeviceResult close() = 0;

    virtual bool isOpen() const = 0;
    virtual bool isPaused() const = 0;
    virtual std::size_t queuedBlocks() const = 0;
    // Blocks accepted by write since open.
    virtual std::uint64_t blocksWritten() const = 0;
    // Frames (silence included, where the device plays it itself) handed on
    // to be heard since open.
    virtual std::uint64_t framesDelivered() const = 0;
};

// The system's own block device when MUSICDISK_AUDIO asks for the system's
// sound device and the system has one (waveOut on Windows); null otherwise,
// and the caller plays its blocks through an audio sink instead.
std::unique_ptr<BlockDevice> openSystemBlockDevice();

// Raises the calling thread one step above normal priority; a refusal (no
// right to raise it) leaves it as it was.
void raiseThreadPriority();

} // namespace platform
