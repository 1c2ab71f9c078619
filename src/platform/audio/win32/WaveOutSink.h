// WaveOutSink: the Windows default playback device (WAVE_MAPPER) through waveOut.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/RealTimePacer.h"

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// Owns one waveOut handle and a ring of buffers that together hold the sinks'
// latency. write copies into the next buffer the device has given back and
// waits on the device's event while none is free. The play position is the
// device's own (waveOutGetPosition), carried over resets, and never more than
// was written; a device that plays faster than real time (Wine on a null ALSA
// device) is held to the clock as the other sinks are.
class WaveOutSink final : public AudioSink {
public:
    ~WaveOutSink() override;

    bool open(const AudioFormat& format) override;
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override;
    void close() override;
    void discardQueued() override;

private:
    static constexpr int bufferCount = 4;
    struct Buffer {
        std::vector<std::uint8_t> data;
        WAVEHDR header {};
        bool prepared = false;
    };

    // Waits until buffer `index` is free (never written, or played) and unprepares it.
    void reclaim(Buffer& buffer);
    // What the device has played since the last reset, as a frame count of
    // everything written.
    std::uint64_t devicePlayed() const;

    HWAVEOUT device_ = nullptr;
    HANDLE bufferDone_ = nullptr; // signalled by the device whenever it gives a buffer back
    AudioFormat format_ {};
    std::array<Buffer, bufferCount> buffers_ {};
    int next_ = 0;
    std::size_t bufferBytes_ = 0;
    std::uint64_t framesWritten_ = 0;
    // Frames written before the last reset: the device counts from 0 after one.
    std::atomic<std::uint64_t> playedBeforeReset_ { 0 };
    mutable std::mutex positionMutex_; // waveOutGetPosition and reset from different threads
    RealTimePacer pacer_;
};

} // namespace platform
