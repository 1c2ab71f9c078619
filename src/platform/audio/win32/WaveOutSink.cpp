// The waveOut playback sink.
#include "platform/audio/win32/WaveOutSink.h"

#include "platform/audio/win32/WaveFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {
    // Each wait in reclaim is bounded by this slice so the done flag is checked again at least
    // this often. The event is auto-reset and shared by all four buffers, so a signal for another
    // buffer, or one sent before the wait began, delays the loop by at most one slice.
    constexpr DWORD waitSlice = 200; // ms; a device that stopped answering is not waited on for ever

    // Prints the failing call's name with waveOut's own text for the code. The buffer starts
    // zeroed, so the text is an empty string if the lookup fails.
    void reportError(const char* what, MMRESULT result)
    {
        char text[MAXERRORLENGTH] = {};
        waveOutGetErrorTextA(result, text, sizeof text);
        std::fprintf(stderr, "audio: %s failed: %s\n", what, text);
    }
} // namespace

WaveOutSink::~WaveOutSink()
{
    close();
}

bool WaveOutSink::open(const AudioFormat& format)
{
    // Closing first means a second open releases the previous handle, event and prepared buffers
    // before it replaces them.
    close();
    format_ = format;
    const WAVEFORMATEX wave = waveFormat(format);
    // Auto-reset and initially unsignalled. With CALLBACK_EVENT, waveOutOpen has the device set it
    // each time it gives a buffer back.
    bufferDone_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (bufferDone_ == nullptr) {
        std::fprintf(stderr, "audio: no event for the waveOut device\n");
        return false;
    }
    const MMRESULT result = waveOutOpen(
        &device_, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(bufferDone_), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        reportError("waveOutOpen", result);
        // The handle is cleared so that write, discardQueued and close all treat the sink as
        // having no device.
        device_ = nullptr;
        CloseHandle(bufferDone_);
        bufferDone_ = nullptr;
        return false;
    }
    // The latency is split over the ring in whole frames. For example, at 44100 Hz a 100 ms
    // latency gives 4410 frames, 4410 / 4 = 1102 frames per buffer, and with 4-byte frames each
    // buffer holds 4408 bytes. The max keeps at least one frame per buffer.
    const std::size_t latencyFrames
        = static_cast<std::size_t>(format.sampleRate) * sinkLatencyMilliseconds / 1000;
    bufferBytes_ = std::max<std::size_t>(latencyFrames / bufferCount, 1) * format.bytesPerFrame();
    for (Buffer& buffer : buffers_) {
        buffer.data.assign(bufferBytes_, 0);
        buffer.header = {};
        buffer.prepared = false;
    }
    next_ = 0;
    framesWritten_ = 0;
    playedBeforeReset_ = 0;
    pacer_.start(format.sampleRate, latencyFrames);
    return true;
}

void WaveOutSink::reclaim(Buffer& buffer)
{
    // A buffer that was never written has nothing to wait for.
    if (!buffer.prepared)
        return;
    while (!(buffer.header.dwFlags & WHDR_DONE))
        WaitForSingleObject(bufferDone_, waitSlice);
    waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
    buffer.prepared = false;
}

void WaveOutSink::write(std::span<const std::byte> frames)
{
    if (device_ == nullptr)
        return;
    const std::size_t frameBytes = format_.bytesPerFrame();
    std::size_t offset = 0;
    // Only whole frames are played. For example, 10 bytes with 4-byte frames gives a total of 8,
    // and the trailing 2 bytes are dropped.
    const std::size_t total = frames.size() / frameBytes * frameBytes;
    while (offset < total) {
        Buffer& buffer = buffers_[static_cast<std::size_t>(next_)];
        // This is where write blocks: it cannot fill the next buffer in the ring until the device
        // has given it back.
        reclaim(buffer);
        const std::size_t bytes = std::min(bufferBytes_, total - offset);
        std::memcpy(buffer.data.data(), frames.data() + offset, bytes);
        // The header is cleared before preparing so that flags from its last play, WHDR_DONE among
        // them, do not carry over into the new write.
        buffer.header = {};
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.data.data());
        buffer.header.dwBufferLength = static_cast<DWORD>(bytes);
        waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header);
        buffer.prepared = true;
        waveOutWrite(device_, &buffer.header, sizeof buffer.header);
        next_ = (next_ + 1) % bufferCount;
        offset += bytes;
        framesWritten_ += bytes / frameBytes;
        // The pacer gets the device's own position as well as the frame count, so a device that
        // consumes faster than real time is still held to the clock.
        pacer_.addAndWait(bytes / frameBytes, devicePlayed());
    }
}

std::uint64_t WaveOutSink::devicePlayed() const
{
    // discardQueued and close reset or close the device under this lock, so the position is never
    // read from a closed handle or paired with a stale playedBeforeReset_.
    std::lock_guard lock(positionMutex_);
    if (device_ == nullptr)
        return playedBeforeReset_;
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    // The device may answer in a unit other than samples. In that case only the frames counted
    // before the last reset are reported.
    if (waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES)
        return playedBeforeReset_;
    // For example, with 1000 frames before the reset, a device position of 500 and 1400 frames
    // written, the result is 1400. It can never exceed what was written.
    return std::min<std::uint64_t>(playedBeforeReset_ + time.u.sample, framesWritten_);
}

std::uint64_t WaveOutSink::framesPlayed() const
{
    return pacer_.framesPlayed();
}

void WaveOutSink::discardQueued()
{
    if (device_ == nullptr)
        return;
    {
        std::lock_guard lock(positionMutex_);
        // The reset and the new base are made under one lock, so devicePlayed never adds a
        // position counted from 0 to the old base.
        waveOutReset(device_);
        // Everything written is behind us now: played, or dropped unheard.
        playedBeforeReset_ = framesWritten_;
    }
    // The pacer forgets the frames the reset threw away, so it does not wait for them to play.
    pacer_.dropQueued();
}

void WaveOutSink::close()
{
    if (device_ == nullptr)
        return;
    {
        std::lock_guard lock(positionMutex_);
        // The reset hands every queued buffer back marked done, so the reclaim loop below returns
        // without waiting on playback.
        waveOutReset(device_);
    }
    for (Buffer& buffer : buffers_)
        reclaim(buffer);
    {
        std::lock_guard lock(positionMutex_);
        // The handle is closed and cleared under the lock so that a concurrent devicePlayed sees
        // no device rather than a closed one.
        waveOutClose(device_);
        device_ = nullptr;
    }
    CloseHandle(bufferDone_);
    bufferDone_ = nullptr;
}

} // namespace platform
