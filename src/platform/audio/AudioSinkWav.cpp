// The WAV capture sink.
#include "platform/audio/AudioSinkWav.h"

namespace platform {

bool AudioSinkWav::open(const AudioFormat& format)
{
    format_ = format;
    if (!file_.create(path_, format))
        return false;
    pacer_.start(
        format.sampleRate, static_cast<std::uint64_t>(format.sampleRate) * sinkLatencyMilliseconds / 1000u);
    return true;
}

void AudioSinkWav::write(std::span<const std::byte> frames)
{
    const std::size_t frameBytes = format_.bytesPerFrame();
    if (frameBytes == 0)
        return;
    const std::size_t wholeFrames = frames.size() / frameBytes;
    file_.append(frames.first(wholeFrames * frameBytes));
    pacer_.addAndWait(wholeFrames);
}

} // namespace platform
