// The synthesiser's output base: mixing buffer, volume table, the mixing of
// the four voices and the conversion to 16- or 8-bit PCM. Devices derive
// from it and supply the device operations.
#pragma once

#include "thx/ThxReplayer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace thx {

constexpr int framesPerSecond = 50; // one 1/50-second frame per block unit
constexpr int volumeRows = 65; // volumes 0..64
constexpr int sampleValues = 256; // one column per 8-bit sample value
constexpr int interpolateOption = 1; // the only option id

// Owns the mixing buffer and the volume table and reads the attached
// replayer's voices. `configure`, `setBoost` and `setOption` run while no
// thread mixes; `renderBlock` and `mixVoices` run on the one mixing thread.
// `mixing` is the only field both threads touch at the same time.
class MixingOutput {
public:
    MixingOutput() = default;
    virtual ~MixingOutput() = default;
    MixingOutput(const MixingOutput&) = delete;
    MixingOutput& operator=(const MixingOutput&) = delete;

    // Stores the format and allocates one block of mixing samples, then builds
    // the volume table. False for a rate outside 8000..192000 Hz or fewer than
    // one frame per block.
    virtual bool configure(int rate, int bits, int framesPerBlock, float boost);
    // Releases the mixing buffer.
    virtual bool release();
    // Selector 0 only: rebuilds the volume table for `boost`.
    virtual bool setBoost(int selector, float boost);
    // Option 1 only: linear interpolation between wave samples on (non-zero) or off.
    virtual bool setOption(int id, int value);
    virtual bool getBoost(int selector, float& result) const;
    virtual bool getOption(int id, int& result) const;

    // Device operations, supplied by the derived output.
    virtual bool startThread() = 0;
    virtual bool stopThread() = 0;
    virtual bool attach(ThxReplayer* replayer) = 0;
    virtual bool reset() = 0;
    virtual int pause() = 0;
    virtual bool restart() = 0;
    virtual bool setVolume(int volume) = 0;
    virtual int unsupported(int first, int second) = 0;

    // Adds `count` samples of the four voices into the mixing buffer from
    // `cursor` on; returns the cursor moved on by `count`.
    virtual std::size_t mixVoices(int count, std::size_t cursor);
    // Runs the replayer for one block and mixes it into the mixing buffer.
    virtual void renderBlock();

    // The mixing buffer as PCM of `bitsPerSample` bits: 16-bit little-endian
    // signed, or 8-bit unsigned. Converts min(samples, out.size() / bytes per
    // sample) samples; any other width converts nothing. Returns bytes written.
    std::size_t convertBlock(std::span<std::uint8_t> out) const;
    // Bytes of one converted block.
    std::size_t blockBytes() const;
    // How far a voice of `period` moves through its buffer per output sample
    // at `rate`, in 16.16 fixed point (period 428 at 44100 Hz: 12428).
    static std::int32_t positionStep(int period, int rate);

    int bitsPerSample = 16;
    int sampleRate = 0;
    int framesPerBlock = 0;
    std::atomic<bool> mixing { false };
    ThxReplayer* replayer = nullptr;
    int interpolate = 0;
    float boost = 1.0f;
    std::vector<std::int32_t> mixBuffer;
    std::array<std::array<std::int32_t, sampleValues>, volumeRows> volumeTable {};
    // Read position of each voice in 16.16 fixed point within its 640-sample
    // buffer. Kept across blocks, attachments and reconfiguration: a voice that
    // falls silent resumes where it stopped.
    std::array<std::int32_t, voiceCount> voicePositions {};
};

} // namespace thx
