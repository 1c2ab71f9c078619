// The sink factory: MUSICDISK_AUDIO to a backend, with fallback to the null sink.
#include "platform/audio/AudioSinkFactory.h"

#include "platform/audio/AudioSinkNull.h"
#include "platform/audio/AudioSinkTee.h"
#include "platform/audio/AudioSinkWav.h"
#include "platform/audio/SystemDevice.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
    // Checked with starts_with, so "alsa+wav:" cannot be taken for "wav:".
    constexpr std::string_view wavPrefixMark = "wav:";
    constexpr std::string_view alsaAndWavPrefixMark = "alsa+wav:";

    std::unique_ptr<AudioSink> openNull(const AudioFormat& format)
    {
        auto sink = std::make_unique<AudioSinkNull>();
        if (!sink->open(format))
            return nullptr;
        return sink;
    }

    // The system's default device, open, or the null sink when it cannot be opened.
    std::unique_ptr<AudioSink> openDevice(const AudioFormat& format)
    {
        // openSystemDeviceSink returns null on failure and prints its own reason, so the fallback
        // to the null sink adds no message.
        if (auto sink = openSystemDeviceSink(format))
            return sink; // otherwise it has said why
        return openNull(format);
    }
} // namespace

AudioChoice parseAudioChoice(const char* value)
{
    if (value == nullptr)
        return {};
    const std::string_view text(value);
    if (text == "alsa")
        return { AudioBackend::alsa, {} };
    if (text == "null")
        return { AudioBackend::null, {} };
    // A prefix must follow the mark: a bare "wav:" or "alsa+wav:" falls through to the
    // unknown-value message and the default.
    if (text.starts_with(wavPrefixMark) && text.size() > wavPrefixMark.size())
        return { AudioBackend::wav, std::string(text.substr(wavPrefixMark.size())) };
    if (text.starts_with(alsaAndWavPrefixMark) && text.size() > alsaAndWavPrefixMark.size())
        return { AudioBackend::alsaAndWav, std::string(text.substr(alsaAndWavPrefixMark.size())) };
    std::fprintf(stderr, "audio: unknown MUSICDISK_AUDIO value \"%s\"; using the default device\n", value);
    return {};
}

std::unique_ptr<AudioSink> openAudioSink(
    const AudioChoice& choice, std::string_view streamName, const AudioFormat& format)
{
    // Example: the prefix "out" with the stream "music" gives "out-music.wav"; the path is
    // relative unless the prefix is absolute.
    std::string wavPath = choice.wavPrefix;
    wavPath += '-';
    wavPath += streamName;
    wavPath += ".wav";
    switch (choice.backend) {
    case AudioBackend::null:
        return openNull(format);
    case AudioBackend::wav: {
        auto sink = std::make_unique<AudioSinkWav>(wavPath);
        if (sink->open(format))
            return sink;
        return openNull(format); // the writer has said why
    }
    case AudioBackend::alsaAndWav: {
        auto device = openDevice(format);
        // openDevice is null only when even the null sink could not be opened; then there is no
        // sink to return at all.
        if (device == nullptr)
            return nullptr;
        // The tee takes ownership of the device, which is already open. Its own open only creates
        // the file.
        auto sink = std::make_unique<AudioSinkTee>(std::move(device), wavPath);
        if (sink->open(format))
            return sink;
        // Leaving this scope destroys the tee together with the device it owns, and sound then
        // goes to a fresh null sink.
        return openNull(format); // the writer has said why
    }
    case AudioBackend::alsa:
        break;
    }
    return openDevice(format);
}

std::unique_ptr<AudioSink> openAudioSink(std::string_view streamName, const AudioFormat& format)
{
    // getenv gives null when the variable is unset, which parseAudioChoice treats as the default.
    return openAudioSink(parseAudioChoice(std::getenv("MUSICDISK_AUDIO")), streamName, format);
}

} // namespace platform
