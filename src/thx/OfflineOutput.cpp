// Rendering blocks without a device.
#include "thx/OfflineOutput.h"

namespace thx {

bool OfflineOutput::attach(ThxReplayer* attached)
{
    // Stops mixing first, so a null attach leaves the output idle with its old replayer pointer.
    reset();
    if (attached == nullptr)
        return false;
    replayer = attached;
    mixing = true;
    return true;
}

bool OfflineOutput::reset()
{
    mixing = false;
    return true;
}

std::vector<std::uint8_t> OfflineOutput::nextBlock()
{
    std::vector<std::uint8_t> block(blockBytes());
    // The block shrinks to the bytes converted, leaving it empty while nothing is attached.
    block.resize(nextBlock(block));
    return block;
}

std::size_t OfflineOutput::nextBlock(std::span<std::uint8_t> out)
{
    if (!mixing || replayer == nullptr)
        return 0;
    // Each call advances the replayer one block before converting.
    renderBlock();
    return convertBlock(out);
}

} // namespace thx
