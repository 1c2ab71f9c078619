// Writes a large XM module for the disk-scale measurements: one instrument
// whose 16-bit sample of FRAMES frames is a drifting chord with some noise
// (it compresses about as poorly as recorded samples), played by a short
// pattern. Built on the spot by scale.sh from the module writer's sources.
//
// Usage: big_module OUT.xm FRAMES SEED
#include "modwriter/ModuleWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.xm FRAMES SEED\n", argv[0]);
        return 2;
    }
    const auto frames = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    std::normal_distribution<double> noise(0.0, 900.0);

    modwriter::Song song;
    song.title = "big " + std::string(argv[3]);
    modwriter::Instrument instrument;
    instrument.name = "pad";
    instrument.sample.frames.resize(frames);
    const double base = 110.0 + static_cast<double>(random() % 220);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 22050.0;
        const double drift = 1.0 + 0.01 * std::sin(t * 0.3);
        const double value = 6000.0 * std::sin(2 * M_PI * base * drift * t)
            + 4000.0 * std::sin(2 * M_PI * base * 1.5 * t) + 3000.0 * std::sin(2 * M_PI * base * 2.01 * t)
            + noise(random);
        instrument.sample.frames[i] = static_cast<std::int16_t>(std::clamp(value, -32000.0, 32000.0));
    }
    instrument.sample.baseRate = 22050.0;
    song.instruments.push_back(std::move(instrument));
    modwriter::Pattern pattern(64, song.channelCount);
    pattern.at(0, 0, song.channelCount) = { modwriter::middleC, 1, modwriter::maxVolume };
    pattern.at(32, 1, song.channelCount) = { modwriter::middleC + 7, 1, 40 };
    song.patterns.push_back(pattern);
    song.orders = { 0, 0, 0, 0 };

    const modwriter::WriteResult result = modwriter::writeXm(song);
    if (!result.ok()) {
        std::fprintf(stderr, "big_module: %s\n", result.error.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(result.bytes.data(), 1, result.bytes.size(), out) != result.bytes.size()
        || std::fclose(out) != 0) {
        std::fprintf(stderr, "big_module: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
