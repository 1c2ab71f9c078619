// The sink factory: MUSICDISK_AUDIO to a backend, with fallback to the null sink.
#include "platform/audio/AudioSinkFactory.h"

#include "platform/audio/AudioSinkNull.h"
#include "platform/audio/AudioSinkWav.h"
#ifdef MUSICDISK_HAVE_ALSA
#include "platform/audio/alsa/AudioSinkAlsa.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
    constexpr std::string_view wavPrefixMark = "wav:";

    std::unique_ptr<AudioSink> openNull(const AudioFormat& format)
    {
        auto sink = std::make_unique<AudioSinkNull>();
        if (!sink->open(format))
            return nullptr;
        return sink;
    }
} // namespace

AudioChoice parseAudioChoice(const char* value)
{
    if (value == nullptr)
        return {};
    const std::string_view text(value);
    if (text == "alsa")
        return { AudioBackend::Alsa, {} };
    if (text == "null")
        return { AudioBackend::Null, {} };
    if (text.starts_with(wavPrefixMark) && text.size() > wavPrefixMark.size())
        return { AudioBackend::Wav, std::string(text.substr(wavPrefixMark.size())) };
    std::fprintf(stderr, "audio: unknown MUSICDISK_AUDIO value \"%s\"; using the default device\n", value);
    return {};
}

std::unique_ptr<AudioSink> openAudioSink(
    const AudioChoice& choice, std::string_view streamName, const AudioFormat& format)
{
    switch (choice.backend) {
    case AudioBackend::Null:
        return openNull(format);
    case AudioBackend::Wav: {
        std::string path = choice.wavPrefix;
        path += '-';
        path += streamName;
        path += ".wav";
        auto sink = std::make_unique<AudioSinkWav>(path);
        if (sink->open(format))
            return sink;
        return openNull(format); // the writer has said why
    }
    case AudioBackend::Alsa:
        break;
    }
#ifdef MUSICDISK_HAVE_ALSA
    auto sink = std::make_unique<AudioSinkAlsa>();
    if (sink->open(format))
        return sink; // otherwise the sink has said why
#else
    std::fprintf(stderr, "audio: built without ALSA; playing silently\n");
#endif
    return openNull(format);
}

std::unique_ptr<AudioSink> openAudioSink(std::string_view streamName, const AudioFormat& format)
{
    return openAudioSink(parseAudioChoice(std::getenv("MUSICDISK_AUDIO")), streamName, format);
}

} // namespace platform
