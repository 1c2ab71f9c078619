// AudioSinkAlsa: the ALSA "default" playback device (built only when ALSA is found).
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/RealTimePacer.h"

#include <optional>

using snd_pcm_t = struct _snd_pcm;

namespace platform {

// Owns one PCM handle. Writes block in snd_pcm_writei; underruns are recovered
// quietly. The play position is measured after each write (the PCM is touched
// by the producer thread only) and carried forward by the clock for readers on
// other threads. A device that takes sound faster than it plays it (the null
// plugin, a file plugin) or keeps refusing it is held to real time by the
// clock, as the null sink is, with one line on stderr the first time.
class AudioSinkAlsa final : public AudioSink {
public:
    ~AudioSinkAlsa() override;

    bool open(const AudioFormat& format) override;
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override;
    void close() override;
    void discardQueued() override;

private:
    // What the device says it has played of everything written, or nothing
    // when it holds no sound (it never had to, or it ran dry).
    std::optional<std::uint64_t> devicePlayed();

    snd_pcm_t* pcm_ = nullptr;
    AudioFormat format_ {};
    std::uint64_t framesWritten_ = 0; // frames offered since open, refused ones too
    RealTimePacer pacer_;
};

} // namespace platform
