// A tracker song in a form shared by the four module writers (MOD, S3M, XM, IT).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modwriter {

// Notes count semitones from C-0; middleC (C-5) plays a sample at its baseRate.
inline constexpr int middleC = 60;
inline constexpr int noNote = -1;
// Ends the sounding note: key-off in XM and note-off in IT instrument mode (the envelope
// releases), note cut in IT sample mode and S3M, volume 0 in MOD.
inline constexpr int releaseNote = -2;
inline constexpr int noVolume = -1;
inline constexpr int maxVolume = 64;

// Format-neutral effects. Parameters follow the ProTracker meaning unless said.
enum class Effect : std::uint8_t {
    none,
    arpeggio, // xy: semitone offsets
    portamentoUp, // speed
    portamentoDown, // speed
    tonePortamento, // speed
    vibrato, // x speed, y depth
    volumeSlide, // x0 up or 0y down (one nibble only)
    setSpeed, // ticks per row, 1..31
    setTempo, // beats per minute, 32..255
    patternBreak, // row of the next pattern (decimal)
    positionJump, // order index
    noteCut, // tick
    noteDelay, // tick
    setPanning, // 0 (left) .. 255 (right)
    retrigger, // interval in ticks
    sampleOffset, // offset in units of 256 frames
};

struct Cell {
    int note = noNote; // 0..119, or noNote / releaseNote
    int instrument = 0; // 1-based index into Song::instruments; 0 = none
    int volume = noVolume; // 0..64 or noVolume
    Effect effect = Effect::none;
    std::uint8_t parameter = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells; // rows * channel count, row by row

    Pattern() = default;
    Pattern(int rowCount, int channelCount)
        : rows(rowCount)
        , cells(static_cast<std::size_t>(rowCount * channelCount))
    {
    }
    Cell& at(int row, int channel, int channelCount)
    {
        return cells[static_cast<std::size_t>(row * channelCount + channel)];
    }
    const Cell& at(int row, int channel, int channelCount) const
    {
        return cells[static_cast<std::size_t>(row * channelCount + channel)];
    }
};

// Mono 16-bit sample data; 8-bit formats keep the high byte.
struct Sample {
    std::vector<std::int16_t> frames;
    std::uint32_t loopStart = 0; // in frames
    std::uint32_t loopLength = 0; // in frames; 0 = plays once
    int volume = maxVolume; // default volume 0..64
    double baseRate = 8363.0; // frames per second when playing middleC
    int panning = -1; // 0 (left) .. 255 (right) on every note (XM, IT), or -1 for the channel's
};

struct EnvelopePoint {
    int tick; // ticks from the note start, increasing
    int value; // 0..64
};

// A volume or panning envelope (used by XM and IT instrument mode; other formats play the sample bare).
struct Envelope {
    std::vector<EnvelopePoint> points; // empty = off; at most 12
    int sustainPoint = -1; // index held until release, or -1
};

struct Instrument {
    std::string name;
    Sample sample;
    Envelope volumeEnvelope;
    Envelope panningEnvelope; // 32 = centre
    int fadeout = 0; // volume fade per tick after release (XM's scale, 0..4095; IT takes a sixteenth)
};

struct Song {
    std::string title;
    int channelCount = 4;
    int initialSpeed = 6; // ticks per row
    int initialTempo = 125; // beats per minute
    std::vector<int> channelPanning; // per channel 0 (left) .. 255 (right); empty = formats' default
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> orders; // pattern index per position
};

} // namespace modwriter
