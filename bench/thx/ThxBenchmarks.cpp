// Speed of the chip synthesiser. The goal for rendering: 60 s of sound in
// 30 ms or less on one core (2000 times real time).
#include "thx/OfflineOutput.h"
#include "thx/ThxReplayer.h"
#include "thx/ThxSongWriter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace thx;

ThxPlayListEntry entry(
    int waveform, int note, int command1 = 0, int parameter1 = 0, int command2 = 0, int parameter2 = 0)
{
    return ThxPlayListEntry { note, 0, waveform, command1, command2, parameter1, parameter2 };
}

ThxInstrument instrument(int waveLength, std::vector<ThxPlayListEntry> playList)
{
    ThxInstrument result;
    result.volume = 64;
    result.waveLength = waveLength;
    result.attackFrames = 2;
    result.attackVolume = 64;
    result.decayFrames = 10;
    result.decayVolume = 48;
    result.sustainFrames = 20;
    result.releaseFrames = 20;
    result.releaseVolume = 8;
    result.filterLower = 8;
    result.filterUpper = 56;
    result.filterSpeed = 2;
    result.squareLower = 8;
    result.squareUpper = 56;
    result.squareSpeed = 1;
    result.vibratoDelay = 4;
    result.vibratoDepth = 3;
    result.vibratoSpeed = 6;
    result.playListSpeed = 2;
    result.playList = std::move(playList);
    return result;
}

// Four voices, always sounding: a triangle lead with a filter sweep, a square
// bass with square and filter sweeps, a sawtooth arpeggio and noise drums.
ThxSong busySong()
{
    ThxSong song;
    song.songTitle = "bench";
    song.revision = 1;
    constexpr int steps = 16;
    song.tracks.assign(5, std::vector<ThxStep>(steps));
    for (int s = 0; s < steps; s += 4) {
        song.tracks[1][static_cast<std::size_t>(s)] = { 25 + s / 2, 1, 0, 0 };
        song.tracks[2][static_cast<std::size_t>(s)] = { 13 + s / 4, 2, 0, 0 };
        song.tracks[3][static_cast<std::size_t>(s)] = { 37, 3, 0, 0 };
        song.tracks[4][static_cast<std::size_t>(s)] = { 30, 4, 0, 0 };
        song.tracks[4][static_cast<std::size_t>(s + 2)] = { 30, 4, 0, 0 };
    }
    song.positions.assign(4, ThxPosition { { 1, 2, 3, 4 }, { 0, 0, 0, 0 } });
    song.positions[1].transpose = { 5, 5, 5, 0 };
    song.positions[3].transpose = { -3, -3, -3, 0 };
    song.instruments = {
        ThxInstrument {},
        instrument(5, { entry(1, 1, 4, 0x10), entry(0, 13), entry(0, 1) }),
        instrument(5, { entry(3, 1, 4, 0x11, 3, 20), entry(0, 1, 1, 2) }),
        instrument(3, { entry(2, 1), entry(0, 5), entry(0, 8), entry(0, 1, 5, 0) }),
        instrument(2, { entry(4, 30, 0, 40), entry(4, 20, 4, 0x10), entry(1, 1) }),
    };
    return song;
}

std::unique_ptr<ThxReplayer> startBusySong()
{
    auto replayer = std::make_unique<ThxReplayer>();
    replayer->initReplayer();
    replayer->loadSong(writeSong(busySong()).image);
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
