// LevelHistory: the recent output of one module, for peak levels of what was played.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace music {

// Keeps the last `capacityFrames` stereo frames a module rendered, indexed by
// their frame number on the output, with the peak of every aligned chunk of
// frames so a level reads a few chunk peaks instead of every frame. Used under
// the engine's lock only.
class LevelHistory {
public:
    // Beyond how far the render thread runs ahead of what is played (the
    // sink's 100 ms queue and one block) plus the 20 ms window at every rate
    // the library accepts, up to 192 kHz (26,568 frames there), and small
    // enough to stay in the cache beside the player's own data.
    static constexpr std::uint64_t capacityFrames = 32768;
    static constexpr std::uint64_t chunkFrames = 32;

    // Records frames [firstFrame, firstFrame + frames). A gap since the last
    // append starts a new run: frames before it count as silence.
    void append(std::uint64_t firstFrame, std::span<const std::int16_t> stereo);
    // Peak of frames [endFrame - windowFrames, endFrame): left in bits 0..15,
    // right in 16..31, each 0..128. Frames not held count as silence.
    std::uint32_t peakLevel(std::uint64_t endFrame, std::uint64_t windowFrames) const;

private:
    // Levels (0..128), which keep the order of the magnitudes they come from.
    struct Peak {
        std::uint8_t left = 0;
        std::uint8_t right = 0;
    };
    // Exact peak of frames [first, last), which lie within one chunk.
    Peak scanFrames(std::uint64_t first, std::uint64_t last) const;

    std::array<Peak, capacityFrames> frames_ {}; // the level of every frame
    std::array<Peak, capacityFrames / chunkFrames> chunks_ {};
    std::uint64_t runStart_ = 0; // first frame of the current run
    std::uint64_t runEnd_ = 0; // one past the last frame held

    // The last peakLevel asked for and its answer, until the next append:
    // both meters ask for the same frames on most frames of the window.
    struct Answer {
        std::uint64_t endFrame = 0;
        std::uint64_t windowFrames = 0;
        std::uint32_t level = 0;
        bool valid = false;
    };
    mutable Answer lastAnswer_;
};

// 0..32768 sample magnitude to the 0..128 level scale.
constexpr std::uint32_t levelFromMagnitude(std::uint32_t magnitude)
{
    return magnitude >> 8;
}

} // namespace music
