// AudioSink: where rendered sound goes — a device, nothing, or a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2; // interleaved in every frame
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed, little-endian)

    std::size_t bytesPerFrame() const
    {
        return static_cast<std::size_t>(channels) * static_cast<std::size_t>(bitsPerSample / 8);
    }
};

// Silence in 8-bit samples, which are unsigned: the middle of their range.
inline constexpr int eightBitMiddle = 128;

// How much sound every sink queues ahead of what is heard: the ALSA device is
// asked for this, and the paced sinks pretend to have it.
inline constexpr int sinkLatencyMilliseconds = 100;

// One output stream of interleaved frames. A sink is owned by one producer
// thread, which opens, writes and closes it; framesPlayed may be called from
// any thread at any time, also while write blocks in another thread.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Opens the stream. False (with one line on stderr naming the reason) when
    // it cannot be opened; the sink is then unusable.
    virtual bool open(const AudioFormat& format) = 0;
    // Queues whole frames (the byte count is rounded down to a frame) and
    // blocks while the queue holds more than the sink's latency, as a sound
    // card does. Producer thread only.
    virtual void write(std::span<const std::byte> frames) = 0;
    // Frames that have actually been played (left the queue) since open,
    // never more than were written. Any thread.
    virtual std::uint64_t framesPlayed() const = 0;
    // Stops and releases the stream; unplayed frames are dropped. Producer thread only.
    virtual void close() = 0;
    // Drops frames written but not yet played, so that a stop is heard at
    // once; the stream stays open. Sinks that cannot take sound back (a file)
    // keep it. Producer thread only.
    virtual void discardQueued() { }
    // True for a sink that records in real time (a file): while nothing plays
    // it must be fed silence, or the recording would lose the pause. A device,
    // or the null sink, plays silence by itself when it is not fed, and a
    // producer may then sleep.
    virtual bool recordsSilence() const { return false; }
};

// Makes and opens the sink that MUSICDISK_AUDIO asks for:
//   unset or "alsa": the ALSA default device; when it cannot be opened, one
//                    line on stderr and the null sink instead;
//   "null":          discards, paced in real time;
//   "wav:PREFIX":    paced like null, and writes PREFIX-<streamName>.wav;
//   "alsa+wav:PREFIX": the ALSA default device (or its fallback), and
//                    PREFIX-<streamName>.wav of everything written to it.
// An unknown value gets one line on stderr and the default. Null only when no
// sink at all could be opened.
std::unique_ptr<AudioSink> openAudioSink(std::string_view streamName, const AudioFormat& format);

} // namespace platform
