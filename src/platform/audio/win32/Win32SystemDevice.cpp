// The system device on Windows: waveOut, as an audio sink for the modules and
// as the synthesiser's block device.
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/BlockDevice.h"
#include "platform/audio/SystemDevice.h"
#include "platform/audio/win32/WaveOutBlockDevice.h"
#include "platform/audio/win32/WaveOutSink.h"

#include <cstdlib>

namespace platform {

std::unique_ptr<AudioSink> openSystemDeviceSink(const AudioFormat& format)
{
    auto sink = std::make_unique<WaveOutSink>();
    if (!sink->open(format))
        return nullptr; // the sink has said why
    return sink;
}

std::unique_ptr<BlockDevice> openSystemBlockDevice()
{
    // Only the device alone: a capture beside it, or no device, goes through
    // a sink instead.
    const char* value = std::getenv("MUSICDISK_AUDIO");
    if (value != nullptr && parseAudioChoice(value).backend != AudioBackend::alsa)
        return nullptr;
    return std::make_unique<WaveOutBlockDevice>();
}

void raiseThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}

void nameStreamsForSoundServers() { }

} // namespace platform
