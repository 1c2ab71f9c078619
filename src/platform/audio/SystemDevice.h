// The system's sound device as an audio sink: each build compiles one
// definition, from the folder of its sound system (alsa/, win32/, or
// nodevice/ when there is none).
#pragma once

#include "platform/audio/AudioSink.h"

#include <memory>

namespace platform {

// The system's default playback device, open; null (after one line on stderr
// naming the reason) when it cannot be opened.
std::unique_ptr<AudioSink> openSystemDeviceSink(const AudioFormat& format);

} // namespace platform
