// Starting and stopping the hidden mode's chip tune.
#include "thx/HiddenTune.h"

#include <chrono>
#include <thread>

namespace thx {

namespace {
    // Lets the feeder thread queue its first blocks before the caller goes on.
    constexpr auto settleTime = std::chrono::milliseconds(10);
} // namespace

void HiddenTune::startHiddenTune(resources::DataArchive& archive)
{
    // A second start without a stop would reload the song under a mixing thread.
    if (thxPlaying_)
        stopHiddenTune();
    thxPlaying_ = true;
    // The wave tables are built once per run and shared by every later call.
    replayer_.initReplayer();
    const auto image = archive.readEntry(hiddenTuneEntry);
    if (!image)
        return;
    if (!replayer_.loadSong(*image).ok())
        return;
    replayer_.startSubSong(0);
    if (!stream_.device().isOpen()
        && !stream_.openDevice(
            hiddenTuneRate, hiddenTuneBits, hiddenTuneFramesPerBlock, hiddenTuneBlocks, hiddenTuneBoost))
        return;
    if (!stream_.startThread())
        return;
    stream_.attach(&replayer_);
    std::this_thread::sleep_for(settleTime);
}

void HiddenTune::stopHiddenTune()
{
    thxPlaying_ = false;
    stream_.stopThread();
    stream_.reset();
}

} // namespace thx
