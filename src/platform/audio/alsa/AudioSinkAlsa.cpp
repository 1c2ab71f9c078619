// ALSA playback through the "default" device.
#include "platform/audio/alsa/AudioSinkAlsa.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
    // alsa-lib prints its own diagnostics (about ten lines when there is no sound
    // card); the sink reports one line itself instead.
    void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) { }

    constexpr int allowSoftwareResampling = 1;

    // Said once per process, however many streams open the device.
    std::atomic<bool> pacingReported { false };

    // The device's buffer: sinkLatencyMilliseconds, or MUSICDISK_ALSA_BUFFER_MS
    // (10 to 2000) for measuring how the size changes skips on a busy machine.
    unsigned bufferMicroseconds()
    {
        constexpr long shortest = 10;
        constexpr long longest = 2000;
        long milliseconds = sinkLatencyMilliseconds;
        if (const char* value = std::getenv("MUSICDISK_ALSA_BUFFER_MS")) {
            char* end = nullptr;
            const long asked = std::strtol(value, &end, 10);
            if (end != value && *end == '\0' && asked >= shortest && asked <= longest)
                milliseconds = asked;
            else
                std::fprintf(stderr, "audio: MUSICDISK_ALSA_BUFFER_MS wants %ld to %ld, not \"%s\"\n",
                    shortest, longest, value);
        }
        return static_cast<unsigned>(milliseconds) * 1000u;
    }
} // namespace

AudioSinkAlsa::~AudioSinkAlsa()
{
    close();
}

bool AudioSinkAlsa::open(const AudioFormat& format)
{
    close();
    format_ = format;
    snd_lib_error_set_handler(ignoreAlsaMessage);
    int result = snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0) {
        std::fprintf(stderr, "audio: cannot open the ALSA default device: %s\n", snd_strerror(result));
        pcm_ = nullptr;
        return false;
    }
    const snd_pcm_format_t sampleFormat
        = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    result = snd_pcm_set_params(pcm_, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
        static_cast<unsigned>(format.channels), static_cast<unsigned>(format.sampleRate),
        allowSoftwareResampling, bufferMicroseconds());
    if (result < 0) {
        std::fprintf(stderr, "audio: cannot set up the ALSA default device: %s\n", snd_strerror(result));
        close();
        return false;
    }
    // The pacer allows what the device itself holds.
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(pcm_, &bufferFrames, &periodFrames) < 0 || bufferFrames == 0)
        bufferFrames = static_cast<snd_pcm_uframes_t>(format.sampleRate) * sinkLatencyMilliseconds / 1000u;
    framesWritten_ = 0;
    pacer_.start(format.sampleRate, bufferFrames);
    return true;
}

void AudioSinkAlsa::write(std::span<const std::byte> frames)
{
    const std::size_t frameBytes = format_.bytesPerFrame();
    if (pcm_ == nullptr || frameBytes == 0)
        return;
    const auto offered = static_cast<snd_pcm_uframes_t>(frames.size() / frameBytes);
    auto remaining = offered;
    const std::byte* data = frames.data();
    while (remaining > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, data, remaining);
        if (written < 0) {
            // Underrun, suspend or signal: recover quietly and go on; anything
            // else drops the rest of this block rather than spin.
            if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0)
                break;
            continue;
        }
        remaining -= static_cast<snd_pcm_uframes_t>(written);
        data += static_cast<std::size_t>(written) * frameBytes;
    }
    framesWritten_ += offered;
    // A device that blocks has kept time already and the pacer does not wait;
    // one that took the block at once (or dropped it) waits here.
    if (pacer_.addAndWait(offered, devicePlayed()) && !pacingReported.exchange(true)) {
        std::fprintf(stderr,
            "audio: the ALSA default device takes sound faster than it plays it; "
            "keeping time by the clock\n");
    }
}

std::optional<std::uint64_t> AudioSinkAlsa::devicePlayed()
{
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0)
        return std::nullopt;
    return framesWritten_ - std::min<std::uint64_t>(static_cast<std::uint64_t>(delay), framesWritten_);
}

std::uint64_t AudioSinkAlsa::framesPlayed() const
{
    return pacer_.framesPlayed();
}

void AudioSinkAlsa::discardQueued()
{
    if (pcm_ == nullptr)
        return;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
    pacer_.dropQueued();
}

void AudioSinkAlsa::close()
{
    if (pcm_ != nullptr) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }
    pcm_ = nullptr;
}

} // namespace platform
