// The system device on Linux: the ALSA default device. The synthesiser's
// blocks go through it as a sink; PipeWire and PulseAudio learn the streams'
// names from the environment.
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/BlockDevice.h"
#include "platform/audio/SystemDevice.h"
#include "platform/audio/alsa/AudioSinkAlsa.h"

#include <cerrno>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<AudioSink> openSystemDeviceSink(const AudioFormat& format)
{
    auto sink = std::make_unique<AudioSinkAlsa>();
    if (!sink->open(format))
        return nullptr; // the sink has said why
    return sink;
}

std::unique_ptr<BlockDevice> openSystemBlockDevice()
{
    return nullptr;
}

void raiseThreadPriority()
{
    constexpr int niceStepAboveNormal = 1;
    const auto threadId = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, threadId);
    if (errno != 0)
        return;
    (void)setpriority(PRIO_PROCESS, threadId, current - niceStepAboveNormal);
}

void nameStreamsForSoundServers()
{
    constexpr int keepUserValue = 0;
    ::setenv("PIPEWIRE_PROPS",
        "{ application.name=musicdisk application.id=musicdisk application.icon-name=musicdisk "
        "node.name=musicdisk node.description=Musicdisk media.role=Music }",
        keepUserValue);
    ::setenv("PULSE_PROP",
        "application.name=musicdisk application.id=musicdisk application.icon_name=musicdisk "
        "media.role=music",
        keepUserValue);
}

} // namespace platform
