// Choosing an audio sink from the MUSICDISK_AUDIO environment variable.
#pragma once

#include "platform/audio/AudioSink.h"

#include <string>

namespace platform {

enum class AudioBackend {
    alsa, // the ALSA default device, falling back to Null
    null, // discard, paced in real time
    wav, // paced, and captured to PREFIX-<stream>.wav
    alsaAndWav, // Alsa (with its fallback), and captured to PREFIX-<stream>.wav
};

struct AudioChoice {
    AudioBackend backend = AudioBackend::alsa;
    std::string wavPrefix; // only for Wav and AlsaAndWav
};

// Reads a MUSICDISK_AUDIO value; null means unset. An unknown value (or "wav:"
// without a prefix) prints one line on stderr and gives the default.
AudioChoice parseAudioChoice(const char* value);

// Makes and opens the chosen sink, with the fallbacks openAudioSink describes.
std::unique_ptr<AudioSink> openAudioSink(
    const AudioChoice& choice, std::string_view streamName, const AudioFormat& format);

// Names the program's streams in PipeWire and PulseAudio when the ALSA default
// device leads there (their ALSA plugins read PIPEWIRE_PROPS and PULSE_PROP):
// application "musicdisk", media role Music. A value the user has set is kept.
// Call at program entry, before any thread starts (it changes the environment).
void nameStreamsForSoundServers();

} // namespace platform
