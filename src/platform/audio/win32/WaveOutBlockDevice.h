// WaveOutBlockDevice: the synthesiser's block device on the Windows waveOut
// interface: each block is a WAVEHDR in movable, shareable global memory,
// prepared, written and reset on the default device (WAVE_MAPPER).
#pragma once

#include "platform/audio/BlockDevice.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace platform {

// The device tells of each played block through a callback on its own thread,
// which sets the block's done flag (the owner polls that flag, not the
// WAVEHDR). A reset marks every queued block done before it returns.
class WaveOutBlockDevice final : public BlockDevice {
public:
    WaveOutBlockDevice() = default;
    ~WaveOutBlockDevice() override;
    WaveOutBlockDevice(const WaveOutBlockDevice&) = delete;
    WaveOutBlockDevice& operator=(const WaveOutBlockDevice&) = delete;

    DeviceResult open(const AudioFormat& format) override;
    DeviceResult prepare(BlockHeader& block) override;
    DeviceResult unprepare(BlockHeader& block) override;
    DeviceResult write(BlockHeader& block) override;
    DeviceResult reset() override;
    DeviceResult pause() override;
    DeviceResult restart() override;
    DeviceResult setVolume(std::uint32_t volume) override;
    DeviceResult getVolume(std::uint32_t& volume) const override;
    DeviceResult close() override;

    bool isOpen() const override;
    bool isPaused() const override;
    std::size_t queuedBlocks() const override;
    std::uint64_t blocksWritten() const override;
    std::uint64_t framesDelivered() const override;

private:
    // The WAVEHDR of one prepared block, in its own global memory.
    struct Slot {
        HGLOBAL memory = nullptr;
        WAVEHDR* header = nullptr;
    };

    static void CALLBACK deviceCallback(
        HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR second);
    // Sets the block's done flag once; true when it was not set yet.
    bool markDone(BlockHeader& block);
    void freeSlot(Slot& slot);

    HWAVEOUT device_ = nullptr;
    std::size_t bytesPerFrame_ = 1;
    bool paused_ = false;
    std::map<BlockHeader*, Slot> slots_; // guarded by mutex_
    mutable std::mutex mutex_;
    std::atomic<std::size_t> queued_ { 0 };
    std::atomic<std::uint64_t> blocksWritten_ { 0 };
    std::atomic<std::uint64_t> framesDelivered_ { 0 };
};

} // namespace platform
