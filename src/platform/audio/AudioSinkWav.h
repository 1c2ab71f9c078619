// AudioSinkWav: the null sink's pacing, plus a WAV file of everything written.
#pragma once

#include "platform/audio/AudioSinkNull.h"
#include "platform/audio/WavFileWriter.h"

#include <string>
#include <utility>

namespace platform {

class AudioSinkWav final : public AudioSink {
public:
    explicit AudioSinkWav(std::string path)
        : path_(std::move(path))
    {
    }

    // Creates the file; false when it cannot be written.
    bool open(const AudioFormat& format) override;
    // Appends to the file at once (the header is valid afterwards), then paces.
    void write(std::span<const std::byte> frames) override;
    std::uint64_t framesPlayed() const override { return pacing_.framesPlayed(); }
    void close() override { file_.close(); }
    bool recordsSilence() const override { return true; }

private:
    std::string path_;
    std::size_t frameBytes_ = 0;
    WavFileWriter file_;
    AudioSinkNull pacing_;
};

} // namespace platform
