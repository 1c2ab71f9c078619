// Speed of the chip synthesiser. The goal for rendering: 60 s of sound in
// 30 ms or less on one core (2000 times real time).
#include "thx/OfflineOutput.h"
#include "thx/ThxReplayer.h"
#include "thx/ThxSongWriter.h"

#include "BusySong.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace thx;

std::unique_ptr<ThxReplayer> startBusySong()
{
    auto replayer = std::make_unique<ThxReplayer>();
    replayer->initReplayer();
    replayer->loadSong(writeSong(thxbench::busySong()).image);
    replayer->startSubSong(0);
    return replayer;
}

void BM_BuildWaveTables(benchmark::State& state)
{
    auto tables = std::make_unique<ThxWaveTables>();
    for (auto _ : state) {
        buildWaveTables(*tables);
        benchmark::DoNotOptimize(tables->samples.data());
    }
}
BENCHMARK(BM_BuildWaveTables)->Unit(benchmark::kMillisecond);

// 60 s of sound through the device's path: 1500 blocks of 40 ms at 44100 Hz,
// each rendered and converted to 16-bit samples.
void BM_RenderOneMinute(benchmark::State& state)
{
    constexpr int blocksPerMinute = 60 * 50 / 2;
    auto replayer = startBusySong();
    OfflineOutput output;
    output.configure(44100, 16, 2, 1.0f);
    output.setOption(interpolateOption, static_cast<int>(state.range(0)));
    output.attach(replayer.get());
    std::vector<std::uint8_t> block(output.blockBytes());
    for (auto _ : state) {
        for (int i = 0; i < blocksPerMinute; ++i) {
            output.renderBlock();
            output.convertBlock(block);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["realtime_x"]
        = benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderOneMinute)->Arg(0)->Arg(1)->ArgName("interpolate")->Unit(benchmark::kMillisecond);

} // namespace
