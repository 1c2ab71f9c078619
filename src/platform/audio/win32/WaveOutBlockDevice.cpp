// The synthesiser's waveOut device.
#include "platform/audio/win32/WaveOutBlockDevice.h"

#include "platform/audio/win32/WaveFormat.h"

#include <cstdio>

namespace platform {
namespace {
    // Mirrors the badFormat rule of 1 or 2 channels, 8 or 16 bits and a positive rate; anything
    // else is refused before waveOutOpen is asked.
    bool formatIsPlayable(const AudioFormat& format)
    {
        return format.sampleRate > 0 && (format.channels == 1 || format.channels == 2)
            && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
    }

    // Any waveOut code not listed here is reported as noDevice.
    DeviceResult fromWaveOut(MMRESULT result)
    {
        switch (result) {
        case MMSYSERR_NOERROR:
            return DeviceResult::success;
        case WAVERR_STILLPLAYING:
            return DeviceResult::stillPlaying;
        case WAVERR_UNPREPARED:
            return DeviceResult::unprepared;
        case WAVERR_BADFORMAT:
            return DeviceResult::badFormat;
        case MMSYSERR_INVALHANDLE:
            return DeviceResult::notOpen;
        default:
            return DeviceResult::noDevice;
        }
    }
} // namespace

// Reset comes first because close is refused while a block is queued; reset marks them all done.
// On a closed device both just return notOpen.
WaveOutBlockDevice::~WaveOutBlockDevice()
{
    reset();
    close();
}

// Runs on the system's thread without the mutex: `instance` is the object given to waveOutOpen,
// `first` the finished WAVEHDR, whose dwUser holds the block prepare stored.
void CALLBACK WaveOutBlockDevice::deviceCallback(
    HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR)
{
    if (message != WOM_DONE)
        return;
    auto* self = reinterpret_cast<WaveOutBlockDevice*>(instance);
    auto* header = reinterpret_cast<WAVEHDR*>(first);
    auto* block = reinterpret_cast<BlockHeader*>(header->dwUser);
    // A late notice of a block the owner has already written again finds it
    // queued, not done: it is left alone.
    if (block == nullptr || !(header->dwFlags & WHDR_DONE) || (header->dwFlags & WHDR_INQUEUE))
        return;
    // markDone is true only for the first caller to mark the block, so a block reset already
    // marked adds no frames; a 4096-byte header of 4-byte frames adds 1024.
    if (self->markDone(*block))
        self->framesDelivered_ += header->dwBufferLength / self->bytesPerFrame_;
}

// The fetch_or decides which of the callback and reset finishes the block: only that caller clears
// blockQueued and lowers queued_, and only it gets true.
bool WaveOutBlockDevice::markDone(BlockHeader& block)
{
    const std::uint32_t before = block.flags.fetch_or(blockDone, std::memory_order_acq_rel);
    if (before & blockDone)
        return false;
    // Done is set before queued is cleared, so an owner that sees blockQueued gone also sees
    // blockDone.
    block.flags.fetch_and(~blockQueued, std::memory_order_acq_rel);
    --queued_;
    return true;
}

DeviceResult WaveOutBlockDevice::open(const AudioFormat& format)
{
    std::lock_guard lock(mutex_);
    if (device_ != nullptr)
        return DeviceResult::alreadyOpen;
    if (!formatIsPlayable(format))
        return DeviceResult::badFormat;
    const WAVEFORMATEX wave = waveFormat(format);
    // WAVE_MAPPER lets the system choose the output device; `this` goes to the callback, so the
    // object must stay where it is while the device is open.
    const MMRESULT result = waveOutOpen(&device_, WAVE_MAPPER, &wave,
        reinterpret_cast<DWORD_PTR>(&WaveOutBlockDevice::deviceCallback), reinterpret_cast<DWORD_PTR>(this),
        CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return fromWaveOut(result);
    }
    bytesPerFrame_ = format.bytesPerFrame();
    paused_ = false;
    queued_ = 0;
    blocksWritten_ = 0;
    framesDelivered_ = 0;
    return DeviceResult::success;
}

DeviceResult WaveOutBlockDevice::prepare(BlockHeader& block)
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    if (block.data == nullptr)
        return DeviceResult::badBlock;
    // Slots are keyed by the block's address, so a block must not move between prepare and close;
    // the first prepare creates an empty slot here.
    Slot& slot = slots_[&block];
    if (slot.header == nullptr) {
        // The header lives in locked global memory; if allocating or locking fails the slot is
        // removed again and noDevice reported.
        slot.memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(WAVEHDR));
        if (slot.memory != nullptr)
            slot.header = static_cast<WAVEHDR*>(GlobalLock(slot.memory));
        if (slot.header == nullptr) {
            freeSlot(slot);
            slots_.erase(&block);
            return DeviceResult::noDevice;
        }
    } else if (slot.header->dwFlags & WHDR_INQUEUE) {
        return DeviceResult::stillPlaying;
    } else if (slot.header->dwFlags & WHDR_PREPARED) {
        waveOutUnprepareHeader(device_, slot.header, sizeof(WAVEHDR));
    }
    *slot.header = {};
    slot.header->lpData = reinterpret_cast<LPSTR>(block.data);
    // Rounded down to whole frames: 1001 bytes of 4-byte frames give 1000, so the partial frame is
    // never played and the callback's frame count divides evenly.
    slot.header->dwBufferLength
        = block.length / static_cast<DWORD>(bytesPerFrame_) * static_cast<DWORD>(bytesPerFrame_);
    slot.header->dwUser = reinterpret_cast<DWORD_PTR>(&block);
    const MMRESULT result = waveOutPrepareHeader(device_, slot.header, sizeof(WAVEHDR));
    // On failure the slot stays but is not prepared, so write refuses the block as unprepared.
    if (result != MMSYSERR_NOERROR)
        return fromWaveOut(result);
    block.flags.fetch_or(blockPrepared, std::memory_order_acq_rel);
    return DeviceResult::success;
}

DeviceResult WaveOutBlockDevice::unprepare(BlockHeader& block)
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    const auto found = slots_.find(&block);
    if (found == slots_.end() || !(found->second.header->dwFlags & WHDR_PREPARED)) {
        block.flags.fetch_and(~blockPrepared, std::memory_order_acq_rel);
        return DeviceResult::success;
    }
    if (found->second.header->dwFlags & WHDR_INQUEUE)
        return DeviceResult::stillPlaying;
    const MMRESULT result = waveOutUnprepareHeader(device_, found->second.header, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR)
        return fromWaveOut(result);
    // The header's memory stays for the block's next turn: nothing is
    // allocated while the stream plays. close frees it.
    block.flags.fetch_and(~blockPrepared, std::memory_order_acq_rel);
    return DeviceResult::success;
}

DeviceResult WaveOutBlockDevice::write(BlockHeader& block)
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    const auto found = slots_.find(&block);
    if (found == slots_.end() || !(found->second.header->dwFlags & WHDR_PREPARED))
        return DeviceResult::unprepared;
    if (found->second.header->dwFlags & WHDR_INQUEUE)
        return DeviceResult::stillPlaying;
    // Flags and count change before waveOutWrite because the callback may run before it returns;
    // counting first keeps its decrement from going below zero.
    block.flags.fetch_and(~blockDone, std::memory_order_acq_rel);
    block.flags.fetch_or(blockQueued, std::memory_order_acq_rel);
    ++queued_;
    const MMRESULT result = waveOutWrite(device_, found->second.header, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR) {
        // Hands the refused block back as done and takes it off the count.
        markDone(block);
        return fromWaveOut(result);
    }
    ++blocksWritten_;
    return DeviceResult::success;
}

DeviceResult WaveOutBlockDevice::reset()
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    // The result is returned only after the flags are put right, whether or not the reset
    // succeeded.
    const MMRESULT result = waveOutReset(device_);
    // The device has given every block back; its notices may still be on
    // their way, so the flags are set here too (once per block).
    for (auto& [block, slot] : slots_) {
        if (block->flags.load(std::memory_order_acquire) & blockQueued)
            markDone(*block);
    }
    return fromWaveOut(result);
}

DeviceResult WaveOutBlockDevice::pause()
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    const MMRESULT result = waveOutPause(device_);
    // paused_ changes only when the device accepted; reset leaves it alone.
    if (result == MMSYSERR_NOERROR)
        paused_ = true;
    return fromWaveOut(result);
}

DeviceResult WaveOutBlockDevice::restart()
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    const MMRESULT result = waveOutRestart(device_);
    if (result == MMSYSERR_NOERROR)
        paused_ = false;
    return fromWaveOut(result);
}

DeviceResult WaveOutBlockDevice::setVolume(std::uint32_t volume)
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    return fromWaveOut(waveOutSetVolume(device_, volume));
}

DeviceResult WaveOutBlockDevice::getVolume(std::uint32_t& volume) const
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    DWORD word = 0;
    const MMRESULT result = waveOutGetVolume(device_, &word);
    if (result == MMSYSERR_NOERROR)
        volume = word;
    return fromWaveOut(result);
}

DeviceResult WaveOutBlockDevice::close()
{
    std::lock_guard lock(mutex_);
    if (device_ == nullptr)
        return DeviceResult::notOpen;
    // Callers reset first; any block still queued makes close refuse.
    if (queued_ != 0)
        return DeviceResult::stillPlaying;
    // Every slot is unprepared and freed and its block loses blockPrepared, so each block must be
    // prepared again after the next open.
    for (auto& [block, slot] : slots_) {
        if (slot.header->dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(device_, slot.header, sizeof(WAVEHDR));
        block->flags.fetch_and(~blockPrepared, std::memory_order_acq_rel);
        freeSlot(slot);
    }
    slots_.clear();
    const MMRESULT result = waveOutClose(device_);
    // When waveOutClose fails, device_ stays set, so the device still counts as open though its
    // slots are gone.
    if (result != MMSYSERR_NOERROR)
        return fromWaveOut(result);
    device_ = nullptr;
    return DeviceResult::success;
}

// Handles a slot whose lock failed: unlocks only when a header was obtained, and nulls both so a
// second call does nothing.
void WaveOutBlockDevice::freeSlot(Slot& slot)
{
    if (slot.memory == nullptr)
        return;
    if (slot.header != nullptr)
        GlobalUnlock(slot.memory);
    GlobalFree(slot.memory);
    slot.memory = nullptr;
    slot.header = nullptr;
}

bool WaveOutBlockDevice::isOpen() const
{
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

bool WaveOutBlockDevice::isPaused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

std::size_t WaveOutBlockDevice::queuedBlocks() const
{
    return queued_;
}

std::uint64_t WaveOutBlockDevice::blocksWritten() const
{
    return blocksWritten_;
}

// Counts only frames of blocks whose WOM_DONE notice came first; blocks dropped by reset add
// nothing.
std::uint64_t WaveOutBlockDevice::framesDelivered() const
{
    return framesDelivered_;
}

} // namespace platform
