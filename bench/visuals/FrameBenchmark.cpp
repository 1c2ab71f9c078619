// Cost of the visuals' per-frame work at the 100 Hz redraw: the information
// panel with a long scroll text, the hidden screen, and both level meters.
#include "visuals/HiddenScreen.h"
#include "visuals/InfoPanel.h"
#include "visuals/LevelMeters.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using visuals::Visuals;

// Owns every buffer and hook target that wire() points Visuals at, so it is declared before
// Visuals and outlives it.
struct Pictures {
    std::vector<std::uint8_t> strip = bytes(visuals::stripWidth, visuals::stripHeight);
    std::vector<std::uint8_t> back = bytes(visuals::panelWidth, visuals::panelHeight);
    std::vector<std::uint8_t> panel = bytes(visuals::panelWidth, visuals::panelHeight);
    // Figure frames are filled with 255 rather than zeros.
    std::vector<std::uint8_t> frame = bytes(visuals::figureWidth, visuals::figureHeight, 255);
    std::array<std::vector<std::uint8_t>, visuals::meterPictureCount> meter {};
    std::string scrollText = std::string(8000, 'A');
    music::TuneEntry tune { "tune.xm", "Composer", "A title of some length", 0 };
    std::uint32_t now = 0;
    bool hidden = false;

    // Four bytes per pixel; the size is multiplied in int before conversion.
    static std::vector<std::uint8_t> bytes(int width, int height, std::uint8_t fill = 0)
    {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), fill);
    }

    void wire(Visuals& v)
    {
        v.font.buildFont();
        v.panel.stripPixmap = strip.data();
        v.panel.backPicture = back.data();
        v.panel.backPanelPixmap = panel.data();
        v.panel.figureFrames.fill(frame.data());
        // Each meter picture buffer is shared by the right and left meters.
        for (std::size_t i = 0; i < meter.size(); ++i) {
            meter[i] = bytes(visuals::meterWidth, visuals::meterHeight);
            v.rightMeter.pictures[i] = meter[i].data();
            v.leftMeter.pictures[i] = meter[i].data();
        }
        v.scrollText.text = scrollText.c_str();
        v.scrollText.length = static_cast<std::int32_t>(scrollText.size());
        // Seven per character, so 8000 characters give a width of 56000.
        v.scrollText.width = v.scrollText.length * 7;
        // Each call advances the clock by 10, so every read sees a later time.
        v.hooks.clock = [this] { return now += 10; };
        v.hooks.currentTune = [this] { return &tune; };
        v.hooks.hiddenMode = [this] { return hidden; };
        v.hooks.thxPlaying = [] { return true; };
        // Keeps seven low bits in each 16-bit half: now = 300 (0x12C) gives 0x2C, 44, in the low
        // half and 0 in the high half.
        v.hooks.channelLevel = [this] { return now & 0x007F007F; };
    }
};

void panelFrame(benchmark::State& state)
{
    Pictures pictures;
    // Argument 1 runs the panel in hidden mode and 0 in normal mode.
    pictures.hidden = state.range(0) != 0;
    Visuals v;
    pictures.wire(v);
    for (auto _ : state) {
        visuals::updateInfoPanel(&v, 0);
        benchmark::DoNotOptimize(pictures.panel.data());
    }
}
BENCHMARK(panelFrame)->ArgName("hidden")->Arg(0)->Arg(1);

void meterFrame(benchmark::State& state)
{
    Pictures pictures;
    Visuals v;
    pictures.wire(v);
    for (auto _ : state) {
        visuals::updateRightMeter(&v, 0);
        visuals::updateLeftMeter(&v, 0);
        benchmark::DoNotOptimize(v.level);
    }
}
BENCHMARK(meterFrame);

} // namespace
