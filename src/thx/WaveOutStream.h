// WaveOutStream: the synthesiser's output on a block device (the system's own,
// or a block queue over an audio sink), fed by a thread of its own that
// renders a block whenever the device has played one.
#pragma once

#include "thx/BlockQueueDevice.h"
#include "thx/MixingOutput.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace thx {

constexpr int maxStreamBlocks = 32;

// Owns the device, up to 32 blocks and the feeder thread (besides what
// MixingOutput owns). openDevice, closeDevice, startThread, stopThread,
// attach, reset, pause, restart and setVolume are called from one control
// thread (the window thread); the feeder thread runs feedLoop. The two share
// `mixing` and `stopRequest`, both atomic, and the device's block flags. The
// replayer, the mixing buffer and the blocks belong to the feeder thread while
// a pass over the blocks is in progress (one starts only while `mixing` is
// set) and to the control thread otherwise: every call that clears `mixing`
// waits for a running pass to end before it goes on.
class WaveOutStream : public MixingOutput {
public:
    // `opener` makes the sink a block queue plays through. Without one the
    // device is the system's own block device when MUSICDISK_AUDIO chooses the
    // system's sound device and the system has one, else a block queue over
    // the sink MUSICDISK_AUDIO chooses, under the stream name "thx".
    explicit WaveOutStream(SinkOpener opener = {});
    // Ends the feeder thread, then closes the device.
    ~WaveOutStream() override;

    // Opens the device for mono PCM of `bits` bits at `rate` and allocates
    // `blockCount` blocks of `framesPerBlock` 1/50-second frames, each marked
    // done so that the first pass fills them all. An open device is closed
    // first. False for a block count outside 1..32, no frames, a format the
    // mixer refuses, a device that cannot be opened or memory that cannot be had.
    bool openDevice(int rate, int bits, int framesPerBlock, int blockCount, float boost);
    // Resets and closes the device and frees the blocks. False at the first
    // refused step. Waits for a running pass to end and for the device to
    // give every block back.
    bool closeDevice();

    bool release() override { return closeDevice(); }
    // Starts feedLoop on a new thread. False when the thread cannot be started,
    // or when one is already running.
    bool startThread() override;
    // Asks the feeder thread to end and waits, polling, until it has; at once
    // when no thread is running.
    bool stopThread() override;
    // Resets, then starts mixing `attached`. False for no replayer or a failed
    // reset (mixing then stays off).
    bool attach(ThxReplayer* attached) override;
    // Stops mixing, waits until no pass is in progress, then drops what the
    // device has queued: no block is queued after it returns until the next attach.
    bool reset() override;
    // The device's own result code: 0 on success.
    int pause() override;
    bool restart() override;
    // 0..64 on both channels, the device word (x | x << 16) << 10 with x = volume * 63 / 64.
    bool setVolume(int volume) override;
    int unsupported(int, int) override { return 0; }

    // The feeder thread's body and one pass over the blocks, which renders and
    // queues every block the device has given back, checking `mixing` before
    // each; public for tests.
    void feedLoop();
    void feedBlocks();
    // Converts the mixing buffer into block `index` and queues it.
    void writeBlock(int index);

    // The device word setVolume sends for `volume`.
    static std::uint32_t deviceVolume(int volume);

    const platform::BlockDevice& device() const { return *device_; }
    int blockCount() const { return blockCount_; }
    std::uint32_t bytesPerBlock() const { return blockBytes_; }
    bool threadRunning() const { return feeder_.joinable(); }
    // Processor time the last feeder thread used, from its start to its end.
    std::chrono::nanoseconds feederCpuTime() const
    {
        return std::chrono::nanoseconds(feederCpuNanoseconds_.load());
    }

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> data;
        BlockHeader header;
        bool prepared = false; // prepared on the device; feeder thread while mixing
    };

    void freeBlocks();
    // Clears `mixing` and returns once no pass is in progress.
    void stopMixing();

    std::unique_ptr<platform::BlockDevice> device_;
    bool systemDevice_ = false; // the system's own device, not a block queue over a sink
    std::array<Block, maxStreamBlocks> blocks_ {};
    int blockCount_ = 0;
    std::uint32_t blockBytes_ = 0;
    std::mutex passMutex_; // held by feedBlocks for a whole pass
    std::atomic<bool> stopRequest_ { false };
    std::atomic<std::int64_t> feederCpuNanoseconds_ { 0 };
    std::thread feeder_;
};

} // namespace thx
