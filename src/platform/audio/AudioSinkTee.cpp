// The device-and-file sink.
#include "platform/audio/AudioSinkTee.h"

#include <utility>

namespace platform {

AudioSinkTee::AudioSinkTee(std::unique_ptr<AudioSink> device, std::string path)
    : device_(std::move(device))
    , path_(std::move(path))
{
}

bool AudioSinkTee::open(const AudioFormat& format)
{
    frameBytes_ = format.bytesPerFrame();
    // The device was opened before it was handed in, so only the WAV file is created here.
    return file_.create(path_, format);
}

void AudioSinkTee::write(std::span<const std::byte> frames)
{
    if (frameBytes_ == 0)
        return;
    // Rounds down to whole frames: with 4-byte frames, 10 bytes become 8. The file and the device
    // thus always receive the same bytes.
    frames = frames.first(frames.size() / frameBytes_ * frameBytes_);
    file_.append(frames);
    device_->write(frames);
}

void AudioSinkTee::close()
{
    // The device stops first, then the file is closed.
    device_->close();
    file_.close();
}

} // namespace platform
