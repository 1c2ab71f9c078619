// Sixty seconds of a module through the library's render path (decode, mix,
// level tracking, the block handed to the sink, the meters' level reads)
// against libopenmpt alone.
#include "modwriter/ModuleWriter.h"
#include "music/ModuleEngine.h"
#include "music/SoundLibrary.h"

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {
constexpr int rate = 44100;
constexpr std::size_t secondsRendered = 60;
constexpr std::size_t blockFrames = music::ModuleEngine::blockFrames;
constexpr std::size_t blocks = secondsRendered * rate / blockFrames;
constexpr std::uint32_t tuneFlags = music::BASS_MUSIC_RAMPS | music::BASS_MUSIC_LOOP;
constexpr int tunePanSeparation = 35;

// Eight channels of chords on a looped sine, a note every few rows on every
// channel: busier than the test fixtures, as a real tune is.
std::vector<std::uint8_t> benchmarkModule()
{
    constexpr int channels = 8;
    constexpr int rows = 64;
    modwriter::Song song;
    song.channelCount = channels;
    modwriter::Instrument instrument;
    instrument.name = "sine";
    constexpr int sampleFrames = 256;
    for (int frame = 0; frame < sampleFrames; ++frame)
        instrument.sample.frames.push_back(static_cast<std::int16_t>(9000 * std::sin(frame * 2 * M_PI / 32)));
    instrument.sample.loopLength = sampleFrames;
    song.instruments.push_back(instrument);
    for (int patternIndex = 0; patternIndex < 4; ++patternIndex) {
        modwriter::Pattern pattern(rows, channels);
        for (int row = 0; row < rows; row += 2)
            for (int channel = 0; channel < channels; ++channel)
                if ((row / 2 + channel) % 3 == 0) {
                    auto& cell = pattern.at(row, channel, channels);
                    cell.note = 48 + (row * 5 + channel * 7 + patternIndex * 3) % 36;
                    cell.instrument = 1;
                }
        song.patterns.push_back(pattern);
        song.orders.push_back(patternIndex);
    }
    auto result = modwriter::writeXm(song);
    if (!result.ok())
        throw std::runtime_error(result.error);
    return result.bytes;
}

enum class PlayerBuild {
    once,
    // As a restart does: a second player is built while the first still
    // exists. Where the heap then puts it changes libopenmpt's own speed by
    // several per cent; this control shows that part apart from ours.
    againBesideTheFirst,
};

void renderWithLibopenmpt(benchmark::State& state, PlayerBuild build)
{
    const auto module = benchmarkModule();
    std::vector<std::int16_t> block(blockFrames * 2);
    for (auto _ : state) {
        std::ostringstream log;
        auto player = std::make_unique<openmpt::module>(module.data(), module.size(), log);
        if (build == PlayerBuild::againBesideTheFirst) {
            auto second = std::make_unique<openmpt::module>(module.data(), module.size(), log);
            player = std::move(second);
        }
        player->ctl_set_integer("dither", 0);
        player->set_repeat_count(-1);
        player->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, tunePanSeparation * 2);
        for (std::size_t index = 0; index < blocks; ++index) {
            player->read_interleaved_stereo(rate, blockFrames, block.data());
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetLabel("60 s rendered per iteration");
}

void LibopenmptAlone(benchmark::State& state)
{
    renderWithLibopenmpt(state, PlayerBuild::once);
}
void LibopenmptAloneRebuilt(benchmark::State& state)
{
    renderWithLibopenmpt(state, PlayerBuild::againBesideTheFirst);
}

void LibraryRenderPath(benchmark::State& state)
{
    const auto module = benchmarkModule();
    std::vector<std::int16_t> block(blockFrames * 2);
    for (auto _ : state) {
        music::ModuleEngine engine(rate);
        const auto handle = engine.load(module, tuneFlags);
        engine.start();
        engine.setPanSeparation(handle, tunePanSeparation);
        engine.play(handle, 0, 0, tuneFlags, true);
        for (std::size_t index = 0; index < blocks; ++index) {
            engine.render(block);
            // The two level meters read the level once per 10 ms frame each.
            benchmark::DoNotOptimize(engine.level(handle));
            benchmark::DoNotOptimize(engine.level(handle));
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetLabel("60 s rendered per iteration");
}

BENCHMARK(LibopenmptAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(LibopenmptAloneRebuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryRenderPath)->Unit(benchmark::kMillisecond);
} // namespace
