// The waveOut description of a PCM format.
#pragma once

#include "platform/audio/AudioSink.h"

#include <windows.h>

#include <mmsystem.h>

namespace platform {

// Fills a WAVEFORMATEX for plain PCM; the format's fields are cast without checks, so they must
// already fit a WORD or DWORD.
inline WAVEFORMATEX waveFormat(const AudioFormat& format)
{
    WAVEFORMATEX wave {};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(format.channels);
    wave.nSamplesPerSec = static_cast<DWORD>(format.sampleRate);
    wave.wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
    wave.nBlockAlign = static_cast<WORD>(format.bytesPerFrame());
    // Bytes per second follow from rate and frame size: 44100 Hz with 4-byte frames gives 176400.
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    return wave;
}

} // namespace platform
