// The null sink: a real-time clock and nothing else.
#include "platform/audio/AudioSinkNull.h"

namespace platform {

bool AudioSinkNull::open(const AudioFormat& format)
{
    format_ = format;
    pacer_.start(
        format.sampleRate, static_cast<std::uint64_t>(format.sampleRate) * sinkLatencyMilliseconds / 1000u);
    return true;
}

void AudioSinkNull::write(std::span<const std::byte> frames)
{
    const std::size_t frameBytes = format_.bytesPerFrame();
    if (frameBytes == 0)
        return;
    (void)pacer_.addAndWait(frames.size() / frameBytes);
}

} // namespace platform
