// A build without a sound system: nothing is heard, everything else works.
#include "platform/audio/AudioSinkFactory.h"
#include "platform/audio/BlockDevice.h"
#include "platform/audio/SystemDevice.h"

#include <cstdio>

namespace platform {

std::unique_ptr<AudioSink> openSystemDeviceSink(const AudioFormat&)
{
    std::fprintf(stderr, "audio: built without a sound device; playing silently\n");
    return nullptr;
}

std::unique_ptr<BlockDevice> openSystemBlockDevice()
{
    return nullptr;
}

void raiseThreadPriority() { }

void nameStreamsForSoundServers() { }

} // namespace platform
