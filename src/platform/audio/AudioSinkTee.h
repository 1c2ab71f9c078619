// AudioSinkTee: another sink's sound, and a WAV file of everything written to it.
#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/WavFileWriter.h"

#include <memory>
#include <string>

namespace platform {

// Passes every write on to the device sink it owns (which paces, as a device
// does) after appending the same frames to a WAV file, so that a run can be
// heard and checked against what the device received. The file keeps what a
// discard drops from the device: it records what the program wrote.
// Thread rules are those of AudioSink.
class AudioSinkTee final : public AudioSink {
public:
    // `device` is open already and must not be null.
    AudioSinkTee(std::unique_ptr<AudioSink> device, std::string path);

    // Creates the file (the device stays as it is); false when it cannot be written.
    bool open(const AudioFormat& format) override;
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override { return device_->framesPlayed(); }
    void close() override;
    void discardQueued() override { device_->discardQueued(); }

private:
    std::unique_ptr<AudioSink> device_;
    std::string path_;
    std::size_t frameBytes_ = 0;
    WavFileWriter file_;
};

} // namespace platform
