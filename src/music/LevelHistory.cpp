// Peak levels from the recent output of a module.
#include "music/LevelHistory.h"

#include <algorithm>
#include <cstdlib>

namespace music {
namespace {
    constexpr std::uint64_t ringMask = LevelHistory::capacityFrames - 1;
    static_assert((LevelHistory::capacityFrames & ringMask) == 0, "the ring size is a power of two");
} // namespace

void LevelHistory::append(std::uint64_t firstFrame, std::span<const std::int16_t> stereo)
{
    if (firstFrame != runEnd_)
        runStart_ = firstFrame;
    const std::uint64_t frames = stereo.size() / 2;
    for (std::uint64_t index = 0; index < frames; ++index) {
        const std::uint64_t slot = ((firstFrame + index) & ringMask) * 2;
        samples_[slot] = stereo[index * 2];
        samples_[slot + 1] = stereo[index * 2 + 1];
    }
    runEnd_ = firstFrame + frames;
}

std::uint32_t LevelHistory::peakLevel(std::uint64_t endFrame, std::uint64_t windowFrames) const
{
    std::uint64_t first = endFrame > windowFrames ? endFrame - windowFrames : 0;
    first = std::max({ first, runStart_, runEnd_ > capacityFrames ? runEnd_ - capacityFrames : 0 });
    const std::uint64_t last = std::min(endFrame, runEnd_);
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (std::uint64_t frame = first; frame < last; ++frame) {
        const std::uint64_t slot = (frame & ringMask) * 2;
        left = std::max<std::uint32_t>(left, static_cast<std::uint32_t>(std::abs(samples_[slot])));
        right = std::max<std::uint32_t>(right, static_cast<std::uint32_t>(std::abs(samples_[slot + 1])));
    }
    return levelFromMagnitude(left) | (levelFromMagnitude(right) << 16);
}

} // namespace music
