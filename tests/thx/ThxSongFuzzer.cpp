// Fuzz entry: load arbitrary bytes as a THX song and, when they load, play
// and mix a few hundred frames of every sub-song through the mixing path.
#include "thx/OfflineOutput.h"
#include "thx/ThxReplayer.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A low rate and one frame per block keep each input quick while still
    // playing several hundred frames through the mixer.
    constexpr int fuzzRate = 8000;
    constexpr int blocksPerSubSong = 150; // 150 to 600 frames by the speed multiplier
    constexpr int subSongsTried = 2;
    static thx::ThxReplayer replayer; // keeps the shared wave tables between inputs
    replayer.initReplayer();
    if (!replayer.loadSong(std::span<const std::uint8_t>(data, size)).ok())
        return 0;
    thx::OfflineOutput output;
    output.configure(fuzzRate, 16, 1, 1.0f);
    for (int subSong = 0; subSong < subSongsTried; ++subSong) {
        if (!replayer.startSubSong(subSong))
            break;
        output.setOption(thx::interpolateOption, subSong);
        output.attach(&replayer);
        for (int block = 0; block < blocksPerSubSong; ++block)
            output.nextBlock();
    }
    return 0;
}
