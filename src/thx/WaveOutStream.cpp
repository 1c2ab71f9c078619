// The device half of the synthesiser's output: blocks, the feeder thread and
// the device operations.
#include "thx/WaveOutStream.h"

#include "platform/audio/AudioSinkFactory.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <new>
#include <span>
#include <system_error>
#include <time.h>

namespace thx {

namespace {

    constexpr int millisecondsPerFrame = 1000 / framesPerSecond;
    constexpr int stopPollDivisor = 2; // the control thread polls twice per feeder sleep
    constexpr int volumeSteps = 64;
    constexpr int deviceVolumeShift = 10; // where the level sits in each channel's 16-bit word
    constexpr const char* streamName = "thx";

    std::unique_ptr<platform::AudioSink> openDefaultSink(const platform::AudioFormat& format)
    {
        return platform::openAudioSink(streamName, format);
    }

    bool succeeded(DeviceResult result)
    {
        return result == DeviceResult::success;
    }

} // namespace

WaveOutStream::WaveOutStream(SinkOpener opener)
{
    if (!opener)
        device_ = platform::openSystemBlockDevice();
    systemDevice_ = device_ != nullptr;
    if (device_ == nullptr)
        device_
            = std::make_unique<BlockQueueDevice>(opener ? std::move(opener) : SinkOpener(openDefaultSink));
}

WaveOutStream::~WaveOutStream()
{
    // The thread must not outlive what it feeds.
    stopThread();
    closeDevice();
}

bool WaveOutStream::openDevice(int rate, int bits, int blockFrames, int count, float boostFactor)
{
    if (count < 1 || count > maxStreamBlocks || blockFrames < 1)
        return false;
    if (device_->isOpen() && !closeDevice())
        return false;
    stopMixing();
    blockCount_ = count;
    framesPerBlock = blockFrames;
    if (!configure(rate, bits, blockFrames, boostFactor))
        return false;

    platform::AudioFormat format;
    format.sampleRate = rate;
    format.channels = 1;
    format.bitsPerSample = bits;
    const std::uint64_t bytes = static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(bits / 8)
        * static_cast<std::uint64_t>(blockFrames) / framesPerSecond;
    if (bytes == 0 || bytes > std::numeric_limits<std::uint32_t>::max())
        return false; // a block's length must fit its header
    blockBytes_ = static_cast<std::uint32_t>(bytes);
    DeviceResult opened = device_->open(format);
    if (opened == DeviceResult::noDevice && systemDevice_) {
        // No sound device: the blocks go through the sink MUSICDISK_AUDIO
        // chooses, which falls back to discarding in real time.
        device_ = std::make_unique<BlockQueueDevice>(SinkOpener(openDefaultSink));
        systemDevice_ = false;
        opened = device_->open(format);
    }
    if (!succeeded(opened))
        return false;

    for (int i = 0; i < blockCount_; ++i) {
        Block& block = blocks_[static_cast<std::size_t>(i)];
        block.data.reset(new (std::nothrow) std::uint8_t[blockBytes_]());
        if (!block.data)
            return false;
        block.header.data = block.data.get();
        block.header.length = blockBytes_;
        block.header.flags.store(blockDone, std::memory_order_release);
        block.header.loops = 0;
        block.prepared = false;
    }
    return true;
}

bool WaveOutStream::closeDevice()
{
    stopMixing();
    if (!device_->isOpen()) {
        freeBlocks();
        return true;
    }
    if (!succeeded(device_->reset()))
        return false;
    const auto pollTime = std::chrono::milliseconds(millisecondsPerFrame);
    for (int i = 0; i < blockCount_; ++i) {
        const Block& block = blocks_[static_cast<std::size_t>(i)];
        while (block.data && !(block.header.flags.load(std::memory_order_acquire) & blockDone))
            std::this_thread::sleep_for(pollTime);
    }
    for (int i = 0; i < blockCount_; ++i) {
        Block& block = blocks_[static_cast<std::size_t>(i)];
        if (!block.prepared)
            continue;
        if (!succeeded(device_->unprepare(block.header)))
            return false;
        block.prepared = false;
    }
    if (!succeeded(device_->close()))
        return false;
    freeBlocks();
    return true;
}

void WaveOutStream::freeBlocks()
{
    for (Block& block : blocks_) {
        block.data.reset();
        block.header.data = nullptr;
        block.header.length = 0;
        block.header.flags.store(0, std::memory_order_release);
        block.prepared = false;
    }
}

bool WaveOutStream::startThread()
{
    if (feeder_.joinable())
        return false;
    stopRequest_ = false;
    try {
        feeder_ = std::thread(&WaveOutStream::feedLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool WaveOutStream::stopThread()
{
    // Without a thread there is nobody to answer.
    if (!feeder_.joinable())
        return true;
    stopRequest_ = true;
    const auto pollTime
        = std::chrono::milliseconds(std::max(framesPerBlock, 1) * millisecondsPerFrame / stopPollDivisor);
    while (stopRequest_)
        std::this_thread::sleep_for(pollTime);
    feeder_.join();
    return true;
}

void WaveOutStream::feedLoop()
{
    platform::raiseThreadPriority();
    const auto sleepTime = std::chrono::milliseconds(std::max(framesPerBlock, 1) * millisecondsPerFrame);
    while (!stopRequest_) {
        if (mixing)
            feedBlocks();
        std::this_thread::sleep_for(sleepTime);
    }
    timespec used {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0)
        feederCpuNanoseconds_ = static_cast<std::int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
    stopRequest_ = false;
}

void WaveOutStream::feedBlocks()
{
    const std::lock_guard pass(passMutex_);
    // A reset may come at any moment; it waits for this pass, which stops at
    // the next block. The flag is read first: the blocks are not the feeder's
    // without it.
    for (int i = 0; mixing && i < blockCount_; ++i) {
        Block& block = blocks_[static_cast<std::size_t>(i)];
        if (!(block.header.flags.load(std::memory_order_acquire) & blockDone))
            continue;
        if (block.prepared) {
            device_->unprepare(block.header);
            block.prepared = false;
        }
        renderBlock();
        writeBlock(i);
    }
}

void WaveOutStream::writeBlock(int index)
{
    Block& block = blocks_[static_cast<std::size_t>(index)];
    if (!block.data)
        return;
    convertBlock(std::span(block.data.get(), blockBytes_));
    block.header.data = block.data.get();
    block.header.length = blockBytes_;
    block.header.flags.store(0, std::memory_order_release);
    block.header.loops = 0;
    device_->prepare(block.header);
    block.prepared = true;
    // A block the device refused would never come back done: it is handed
    // back at once so that the next pass renders it again and closing does
    // not wait for it forever.
    if (!succeeded(device_->write(block.header)))
        block.header.flags.fetch_or(blockDone, std::memory_order_release);
}

bool WaveOutStream::attach(ThxReplayer* attached)
{
    if (!reset() || attached == nullptr)
        return false;
    replayer = attached;
    mixing = true;
    return true;
}

bool WaveOutStream::reset()
{
    stopMixing();
    return succeeded(device_->reset());
}

void WaveOutStream::stopMixing()
{
    mixing = false;
    // Taking the pass lock waits for a pass in progress; later passes see the flag.
    const std::lock_guard pass(passMutex_);
}

int WaveOutStream::pause()
{
    return static_cast<int>(device_->pause());
}

bool WaveOutStream::restart()
{
    return succeeded(device_->restart());
}

std::uint32_t WaveOutStream::deviceVolume(int volume)
{
    // Held to 0..64: a larger level would spill into the other channel's word.
    const auto level
        = static_cast<std::uint32_t>(std::clamp(volume, 0, volumeSteps) * (volumeSteps - 1) / volumeSteps);
    return (level | level << 16) << deviceVolumeShift;
}

bool WaveOutStream::setVolume(int volume)
{
    return succeeded(device_->setVolume(deviceVolume(volume)));
}

} // namespace thx
