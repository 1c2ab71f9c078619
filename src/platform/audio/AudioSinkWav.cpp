// The WAV capture sink.
#include "platform/audio/AudioSinkWav.h"

namespace platform {

bool AudioSinkWav::open(const AudioFormat& format)
{
    frameBytes_ = format.bytesPerFrame();
    return file_.create(path_, format) && pacing_.open(format);
}

void AudioSinkWav::write(std::span<const std::byte> frames)
{
    // Zero before open, so writes made before it are dropped.
    if (frameBytes_ == 0)
        return;
    // Drops a trailing partial frame: 10 bytes of 4-byte frames become 8.
    frames = frames.first(frames.size() / frameBytes_ * frameBytes_);
    file_.append(frames);
    pacing_.write(frames);
}

} // namespace platform
