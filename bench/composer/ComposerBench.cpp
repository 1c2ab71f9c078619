// How long the composer takes per tune: composing and writing, and the render that levels it.
#include "Loudness.h"
#include "TuneComposer.h"
#include "music/TuneTable.h"

#include <benchmark/benchmark.h>

namespace {
const music::TuneEntry& row(benchmark::State& state)
{
    return music::tuneTable()[static_cast<std::size_t>(state.range(0))];
}

void composeAndWrite(benchmark::State& state)
{
    for (auto _ : state) {
        auto tune = composer::composeTune(row(state));
        benchmark::DoNotOptimize(modwriter::writeModule(tune->format, tune->song).bytes.data());
    }
    state.SetLabel(row(state).fileName);
}

void levelOneTune(benchmark::State& state)
{
    const auto composed = composer::composeTune(row(state));
    for (auto _ : state) {
        auto tune = *composed;
        benchmark::DoNotOptimize(
            composer::levelTune(tune, composer::diskLevelDecibels, composer::diskPeakCeiling));
    }
    state.SetLabel(row(state).fileName);
}
} // namespace

// Rows: an XM, an IT, the MOD and the S3M.
BENCHMARK(composeAndWrite)->Arg(0)->Arg(1)->Arg(5)->Arg(18)->Unit(benchmark::kMillisecond);
BENCHMARK(levelOneTune)->Arg(0)->Arg(1)->Arg(5)->Arg(18)->Unit(benchmark::kMillisecond);
