// AudioSinkNull: discards the sound at the pace a sound card would play it.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/RealTimePacer.h"

namespace platform {

class AudioSinkNull final : public AudioSink {
public:
    bool open(const AudioFormat& format) override;
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override { return pacer_.framesPlayed(); }
    void close() override { }

private:
    AudioFormat format_ {};
    RealTimePacer pacer_;
};

} // namespace platform
