// AudioSinkAlsa: the ALSA "default" playback device (built only when ALSA is found).
#pragma once

#include "platform/audio/AudioSink.h"

#include <chrono>
#include <mutex>

using snd_pcm_t = struct _snd_pcm;

namespace platform {

// Owns one PCM handle. Writes block in snd_pcm_writei; underruns are recovered
// quietly. The play position is measured after each write (the PCM is touched
// by the producer thread only) and carried forward by the clock for readers on
// other threads.
class AudioSinkAlsa final : public AudioSink {
public:
    ~AudioSinkAlsa() override;

    bool open(const AudioFormat& format) override;
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override;
    void close() override;
    void discardQueued() override;

private:
    void measurePosition();

    snd_pcm_t* pcm_ = nullptr;
    AudioFormat format_ {};
    std::uint64_t framesWritten_ = 0;

    mutable std::mutex positionMutex_;
    std::uint64_t writtenAtMeasure_ = 0; // frames handed to ALSA when last measured
    std::uint64_t playedAtMeasure_ = 0; // frames played at that moment
    std::chrono::steady_clock::time_point measureTime_ {};
};

} // namespace platform
