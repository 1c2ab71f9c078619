// Peak levels from the recent output of a module.
#include "music/LevelHistory.h"

#include <algorithm>

namespace music {
namespace {
    // Because both sizes are powers of two, these masks stand in for modulo: frame & ringMask is
    // the frame's slot, and chunkRingMask is 1023 for the 1024 chunk peaks.
    constexpr std::uint64_t ringMask = LevelHistory::capacityFrames - 1;
    constexpr std::uint64_t chunkMask = LevelHistory::chunkFrames - 1;
    constexpr std::uint64_t chunkRingMask = LevelHistory::capacityFrames / LevelHistory::chunkFrames - 1;
    static_assert((LevelHistory::capacityFrames & ringMask) == 0, "the ring size is a power of two");
    static_assert((LevelHistory::chunkFrames & chunkMask) == 0, "the chunk size is a power of two");

    // The sample is widened before negation, so -32768 gives magnitude 32768 and level 128; -300
    // gives 300 >> 8 = 1.
    std::uint8_t levelOf(std::int16_t sample)
    {
        const std::int32_t value = sample;
        return static_cast<std::uint8_t>(
            levelFromMagnitude(static_cast<std::uint32_t>(value < 0 ? -value : value)));
    }
} // namespace

void LevelHistory::append(std::uint64_t firstFrame, std::span<const std::int16_t> stereo)
{
    // Any append may change the frames a cached answer covered.
    lastAnswer_.valid = false;
    // Ring slots from before a gap still hold old frames. Moving runStart_ makes peakLevel ignore
    // them.
    if (firstFrame != runEnd_)
        runStart_ = firstFrame;
    const std::uint64_t count = stereo.size() / 2;
    std::uint64_t index = 0;
    // Chunk by chunk: a chunk never wraps around the ring, so each is one tight loop.
    while (index < count) {
        const std::uint64_t frame = firstFrame + index;
        // The segment ends at the chunk boundary or at the input's end. At frame 70 (offset 6 in
        // its chunk), at most 26 frames are taken, reaching frame 96. The capacity is a multiple
        // of chunkFrames, so a chunk never crosses the ring's end.
        const std::uint64_t segment = std::min(count - index, chunkFrames - (frame & chunkMask));
        Peak* out = &frames_[frame & ringMask];
        const std::int16_t* in = stereo.data() + index * 2;
        std::uint8_t left = 0;
        std::uint8_t right = 0;
        for (std::uint64_t offset = 0; offset < segment; ++offset) {
            out[offset] = { levelOf(in[offset * 2]), levelOf(in[offset * 2 + 1]) };
            left = std::max(left, out[offset].left);
            right = std::max(right, out[offset].right);
        }
        // A chunk's peak starts afresh at its first frame, or at the start of a run.
        Peak& chunk = chunks_[(frame / chunkFrames) & chunkRingMask];
        // Otherwise the append continues a chunk begun earlier in this run. For example, appending
        // frames 0..19 and then 20..49 merges frames 20..31 into chunk 0, and chunk 1 starts
        // afresh at frame 32.
        if ((frame & chunkMask) == 0 || frame == runStart_)
            chunk = { left, right };
        else
            chunk = { std::max(chunk.left, left), std::max(chunk.right, right) };
        index += segment;
    }
    runEnd_ = firstFrame + count;
}

LevelHistory::Peak LevelHistory::scanFrames(std::uint64_t first, std::uint64_t last) const
{
    Peak result;
    for (std::uint64_t frame = first; frame < last; ++frame) {
        const Peak& peak = frames_[frame & ringMask];
        result = { std::max(result.left, peak.left), std::max(result.right, peak.right) };
    }
    return result;
}

std::uint32_t LevelHistory::peakLevel(std::uint64_t endFrame, std::uint64_t windowFrames) const
{
    if (lastAnswer_.valid && lastAnswer_.endFrame == endFrame && lastAnswer_.windowFrames == windowFrames)
        return lastAnswer_.level;
    std::uint64_t first = endFrame > windowFrames ? endFrame - windowFrames : 0;
    // Besides the window, `first` is held at or after the run start and within what the ring still
    // holds. With runEnd_ 40000, frames before 7232 are overwritten.
    first = std::max({ first, runStart_, runEnd_ > capacityFrames ? runEnd_ - capacityFrames : 0 });
    // Frames not yet appended count as silence. When first >= last, the loop does not run and the
    // answer is 0.
    const std::uint64_t last = std::min(endFrame, runEnd_);
    Peak result;
    const auto include = [&result](const Peak& peak) {
        result = { std::max(result.left, peak.left), std::max(result.right, peak.right) };
    };
    std::uint64_t frame = first;
    while (frame < last) {
        // This is the next chunk boundary: frame 70 gives 70 | 31 = 95, plus one, 96.
        const std::uint64_t chunkEnd = (frame | chunkMask) + 1;
        // Whole chunks inside the window (and the run) read their stored peak;
        // the partial chunks at the edges are scanned frame by frame.
        if ((frame & chunkMask) == 0 && chunkEnd <= last)
            include(chunks_[(frame / chunkFrames) & chunkRingMask]);
        else
            include(scanFrames(frame, std::min(chunkEnd, last)));
        frame = chunkEnd;
    }
    const std::uint32_t level
        = static_cast<std::uint32_t>(result.left) | (static_cast<std::uint32_t>(result.right) << 16);
    lastAnswer_ = { endFrame, windowFrames, level, true };
    return level;
}

} // namespace music
