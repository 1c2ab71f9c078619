// A MixingOutput without a device: blocks are rendered on demand and handed
// to the caller as PCM bytes. Used by the offline renderer, tests and benchmarks.
#pragma once

#include "thx/MixingOutput.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace thx {

// Single-threaded: the caller renders blocks itself, so there is no thread to
// start or stop; the device operations only keep `mixing` consistent.
class OfflineOutput final : public MixingOutput {
public:
    bool startThread() override { return true; }
    bool stopThread() override { return true; }
    bool attach(ThxReplayer* attached) override;
    bool reset() override;
    int pause() override { return 0; }
    bool restart() override { return true; }
    bool setVolume(int) override { return true; }
    int unsupported(int, int) override { return 0; }

    // Renders the next block and returns it converted, exactly as a device
    // would be handed it. Empty while no replayer is attached.
    std::vector<std::uint8_t> nextBlock();
    // The same into `out` (blockBytes() long), without allocating; returns
    // the bytes written, 0 while no replayer is attached.
    std::size_t nextBlock(std::span<std::uint8_t> out);
};

} // namespace thx
