// Rendering blocks without a device.
#include "thx/OfflineOutput.h"

namespace thx {

bool OfflineOutput::attach(ThxReplayer* attached)
{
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
    if (!mixing || replayer == nullptr)
        return {};
    renderBlock();
    std::vector<std::uint8_t> block(blockBytes());
    block.resize(convertBlock(block));
    return block;
}

} // namespace thx
