// The block-queue output device and its playing thread.
#include "thx/BlockQueueDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <system_error>

namespace thx {

namespace {

    // While nothing is queued the device plays silence in pieces: the first
    // is short, so a block that comes a little late waits little; while
    // nothing comes each piece is twice the last, up to eight times, so an
    // idle device wakes seldom.
    constexpr int silenceMilliseconds = 10;
    // With three doublings the pieces last 10, 20, 40 and then 80 ms each.
    constexpr int silenceDoublings = 3;
    // The volume word holds the left gain in its low 16 bits and the right gain in its high 16;
    // 0xFFFF in a half passes that channel unchanged.
    constexpr std::uint32_t fullChannelGain = 0xFFFF; // each channel's half of the volume word

    bool formatIsPlayable(const platform::AudioFormat& format)
    {
        return format.sampleRate > 0 && (format.channels == 1 || format.channels == 2)
            && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
    }

    // Scales in 64 bits so sample times gain cannot overflow, and the division truncates toward
    // zero: sample 1000 with gain 0x8000 gives 32768000 / 65535 = 500.
    std::int32_t applyGain(std::int32_t sample, std::uint32_t gain)
    {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(sample) * gain / fullChannelGain);
    }

} // namespace

BlockQueueDevice::BlockQueueDevice(SinkOpener opener)
    : opener_(std::move(opener))
{
}

// The reset empties the queue first, because close refuses with stillPlaying while any block is
// queued or playing; on a device that is not open both return notOpen.
BlockQueueDevice::~BlockQueueDevice()
{
    reset();
    close();
}

DeviceResult BlockQueueDevice::open(const platform::AudioFormat& format)
{
    {
        std::lock_guard lock(mutex_);
        if (open_)
            return DeviceResult::alreadyOpen;
    }
    if (!formatIsPlayable(format))
        return DeviceResult::badFormat;
    std::unique_ptr<platform::AudioSink> sink = opener_ ? opener_(format) : nullptr;
    if (!sink)
        return DeviceResult::noDevice;

    // Frames in one 10 ms piece, at least 1: 44100 Hz gives 441, while 50 Hz gives 0, which is
    // raised to 1.
    silenceFrames_
        = std::max<std::size_t>(static_cast<std::size_t>(format.sampleRate) * silenceMilliseconds / 1000, 1);
    // Sized for the longest piece, eight times the shortest (3528 frames at 44100 Hz) times the
    // frame size. Eight-bit silence is the middle value; 16-bit silence is zero.
    silence_.assign((silenceFrames_ << silenceDoublings) * format.bytesPerFrame(),
        format.bitsPerSample == 8 ? static_cast<std::uint8_t>(platform::eightBitMiddle) : 0);
    scratch_.clear();
    {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
        format_ = format;
        open_ = true;
        closing_ = false;
        paused_ = false;
        discardPending_ = false;
        volume_ = 0xFFFFFFFF;
        blocksWritten_ = 0;
        framesDelivered_ = 0;
    }
    // If the thread cannot start, the sink that was just opened is closed again and the device
    // stays closed.
    try {
        thread_ = std::thread(&BlockQueueDevice::playLoop, this);
    } catch (const std::system_error&) {
        std::lock_guard lock(mutex_);
        open_ = false;
        sink_->close();
        sink_.reset();
        return DeviceResult::noDevice;
    }
    return DeviceResult::success;
}

DeviceResult BlockQueueDevice::prepare(BlockHeader& block)
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return DeviceResult::notOpen;
    if (block.data == nullptr)
        return DeviceResult::badBlock;
    const std::uint32_t flags = block.flags.load(std::memory_order_acquire);
    if (flags & blockQueued)
        return DeviceResult::stillPlaying;
    block.flags.store(flags | blockPrepared, std::memory_order_release);
    return DeviceResult::success;
}

DeviceResult BlockQueueDevice::unprepare(BlockHeader& block)
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return DeviceResult::notOpen;
    const std::uint32_t flags = block.flags.load(std::memory_order_acquire);
    if (flags & blockQueued)
        return DeviceResult::stillPlaying;
    block.flags.store(flags & ~blockPrepared, std::memory_order_release);
    return DeviceResult::success;
}

// Queued blocks play in write order; done is cleared here and set again by the playing thread or
// by reset. The thread is woken after the lock is released.
DeviceResult BlockQueueDevice::write(BlockHeader& block)
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return DeviceResult::notOpen;
        const std::uint32_t flags = block.flags.load(std::memory_order_acquire);
        if (!(flags & blockPrepared))
            return DeviceResult::unprepared;
        if (flags & blockQueued)
            return DeviceResult::stillPlaying;
        if (block.data == nullptr)
            return DeviceResult::badBlock;
        block.flags.store((flags & ~blockDone) | blockQueued, std::memory_order_release);
        queue_.push_back(&block);
        ++blocksWritten_;
    }
    wake_.notify_one();
    return DeviceResult::success;
}

// Every block still held, including the one at the sink, is marked done and dropped at once.
// discardPending_ makes the playing thread tell the sink to drop what it has buffered; a discard
// already pending stays pending.
DeviceResult BlockQueueDevice::reset()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return DeviceResult::notOpen;
        auto markDone = [](BlockHeader* block) {
            const std::uint32_t flags = block->flags.load(std::memory_order_relaxed);
            block->flags.store((flags & ~blockQueued) | blockDone, std::memory_order_release);
        };
        discardPending_ = discardPending_ || playing_ != nullptr || !queue_.empty();
        if (playing_ != nullptr)
            markDone(playing_);
        playing_ = nullptr;
        for (BlockHeader* block : queue_)
            markDone(block);
        queue_.clear();
    }
    wake_.notify_one();
    return DeviceResult::success;
}

// Takes effect between blocks: the playing thread checks the flag only before taking the next
// block, so a block already handed to the sink plays on.
DeviceResult BlockQueueDevice::pause()
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return DeviceResult::notOpen;
    paused_ = true;
    return DeviceResult::success;
}

DeviceResult BlockQueueDevice::restart()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return DeviceResult::notOpen;
        paused_ = false;
    }
    wake_.notify_one();
    return DeviceResult::success;
}

// Applies to blocks taken after this call, because each block is scaled once, when the playing
// thread takes it.
DeviceResult BlockQueueDevice::setVolume(std::uint32_t volume)
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return DeviceResult::notOpen;
    volume_ = volume;
    return DeviceResult::success;
}

DeviceResult BlockQueueDevice::getVolume(std::uint32_t& volume) const
{
    std::lock_guard lock(mutex_);
    if (!open_)
        return DeviceResult::notOpen;
    volume = volume_;
    return DeviceResult::success;
}

// Refuses while any block is queued or playing. The sink is closed only after the thread has
// ended, and open_ stays true until then, so the other calls keep working meanwhile.
DeviceResult BlockQueueDevice::close()
{
    {
        std::lock_guard lock(mutex_);
        if (!open_)
            return DeviceResult::notOpen;
        if (!queue_.empty() || playing_ != nullptr)
            return DeviceResult::stillPlaying;
        closing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    // The thread has ended: the sink is ours again.
    sink_->close();
    sink_.reset();
    std::lock_guard lock(mutex_);
    open_ = false;
    return DeviceResult::success;
}

bool BlockQueueDevice::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool BlockQueueDevice::isPaused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

std::size_t BlockQueueDevice::queuedBlocks() const
{
    std::lock_guard lock(mutex_);
    return queue_.size() + (playing_ != nullptr ? 1 : 0);
}

std::uint64_t BlockQueueDevice::blocksWritten() const
{
    std::lock_guard lock(mutex_);
    return blocksWritten_;
}

std::uint64_t BlockQueueDevice::framesDelivered() const
{
    std::lock_guard lock(mutex_);
    return framesDelivered_;
}

// Runs on the playing thread with the lock held. It copies into scratch_, so the block's own data
// is never changed; mono uses the left gain for every sample.
void BlockQueueDevice::scaleInto(const std::uint8_t* data, std::size_t bytes)
{
    const std::uint32_t left = volume_ & fullChannelGain;
    const std::uint32_t right = format_.channels == 2 ? volume_ >> 16 : left;
    scratch_.resize(bytes);
    if (left == fullChannelGain && right == fullChannelGain) {
        std::memcpy(scratch_.data(), data, bytes);
        return;
    }
    const std::size_t channels = static_cast<std::size_t>(format_.channels);
    if (format_.bitsPerSample == 16) {
        // Little-endian signed 16-bit samples, interleaved: in stereo, byte 6 starts sample 3, an
        // odd one, so it takes the right gain.
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            const auto sample
                = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[i] | data[i + 1] << 8));
            const std::uint32_t gain = (i / 2) % channels == 0 ? left : right;
            const auto bits = static_cast<std::uint16_t>(applyGain(sample, gain));
            scratch_[i] = static_cast<std::uint8_t>(bits & 0xFF);
            scratch_[i + 1] = static_cast<std::uint8_t>(bits >> 8);
        }
    } else {
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t gain = i % channels == 0 ? left : right;
            const std::int32_t centred = applyGain(data[i] - platform::eightBitMiddle, gain);
            scratch_[i] = static_cast<std::uint8_t>(centred + platform::eightBitMiddle);
        }
    }
}

// Called with the lock held and a non-empty queue. A trailing partial frame is dropped: 1001 bytes
// of 4-byte frames play as 1000 bytes, or 250 frames, counted as delivered when taken.
void BlockQueueDevice::takeFrontBlock()
{
    BlockHeader* block = queue_.front();
    queue_.pop_front();
    const std::size_t frameBytes = format_.bytesPerFrame();
    const std::size_t bytes = block->length / frameBytes * frameBytes;
    scaleInto(block->data, bytes);
    playing_ = block;
    framesDelivered_ += bytes / frameBytes;
}

// Holds the lock except around sink calls. Each round checks, in order, a pending discard, a pause
// and an empty queue, and otherwise plays the front block.
void BlockQueueDevice::playLoop()
{
    // Reset to 0 by each block played, so silence after a block starts again at the shortest
    // piece.
    int doublings = 0; // of the next piece of silence
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (discardPending_) {
            discardPending_ = false;
            lock.unlock();
            sink_->discardQueued();
            lock.lock();
            continue;
        }
        if (paused_) {
            // Waits only for restart or close; a reset made during the pause is handled once the
            // thread wakes.
            wake_.wait(lock, [this] { return closing_ || !paused_; });
            continue;
        }
        if (queue_.empty()) {
            // Nothing to play: wait a piece of silence's length for a block,
            // then play the silence so the sink keeps time.
            const auto pieceTime = std::chrono::milliseconds(silenceMilliseconds << doublings);
            // True when the predicate holds: something changed, so the loop goes round again
            // instead of playing silence.
            if (wake_.wait_for(lock, pieceTime, [this] { return closing_ || paused_ || !queue_.empty(); }))
                continue;
            // At 44100 Hz the pieces are 441, 882, 1764 and then 3528 frames; silence counts
            // toward the delivered frames too.
            const std::size_t pieceFrames = silenceFrames_ << doublings;
            doublings = std::min(doublings + 1, silenceDoublings);
            framesDelivered_ += pieceFrames;
            const auto piece = std::span(silence_).first(pieceFrames * format_.bytesPerFrame());
            lock.unlock();
            sink_->write(std::as_bytes(piece));
            lock.lock();
            continue;
        }
        doublings = 0;
        takeFrontBlock();
        lock.unlock();
        sink_->write(std::as_bytes(std::span(scratch_)));
        lock.lock();
        // A reset while the sink had the block has already marked it done.
        if (playing_ != nullptr) {
            const std::uint32_t flags = playing_->flags.load(std::memory_order_relaxed);
            playing_->flags.store((flags & ~blockQueued) | blockDone, std::memory_order_release);
            playing_ = nullptr;
        }
    }
}

} // namespace thx
