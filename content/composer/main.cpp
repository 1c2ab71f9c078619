// composer OUTDIR: writes every module of the disk's tune table into OUTDIR, levelled to
// one loudness, and prints each tune's length and level.
#include "Loudness.h"
#include "TuneComposer.h"
#include "music/TuneTable.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr unsigned maxThreads = 4;

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: composer OUTDIR\n");
        return 2;
    }
    const std::filesystem::path outputFolder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outputFolder, error);
    if (error) {
        std::fprintf(stderr, "composer: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    // Tunes are independent: compose and level them on a few threads, write them in table order.
    const music::TuneTable& table = music::tuneTable();
    std::vector<composer::LevelledTune> results(table.size());
    std::atomic<std::size_t> nextTune { 0 };
    auto work = [&]() {
        for (std::size_t index = nextTune++; index < table.size(); index = nextTune++) {
            auto tune = composer::composeTune(table[index]);
            if (!tune)
                results[index].error = "no module ending";
            else
                results[index]
                    = composer::levelTune(*tune, composer::diskLevelDecibels, composer::diskPeakCeiling);
        }
    };
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, maxThreads);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();

    // Nothing is written unless every tune came out: a half-written set would look up to date.
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (!results[index].error.empty()) {
            std::fprintf(stderr, "composer: %s: %s\n", table[index].fileName, results[index].error.c_str());
            return 1;
        }
    }
    for (std::size_t index = 0; index < table.size(); ++index) {
        const music::TuneEntry& entry = table[index];
        const composer::LevelledTune& levelled = results[index];
        if (!writeFile(outputFolder / entry.fileName, levelled.bytes)) {
            std::fprintf(stderr, "composer: cannot write %s\n", (outputFolder / entry.fileName).c_str());
            return 1;
        }
        std::printf("%-22s %6.1f s  %6.1f dBFS rms  peak %5.3f  %zu bytes\n", entry.fileName,
            levelled.loudness.seconds, levelled.loudness.rmsDecibels, levelled.loudness.peak,
            levelled.bytes.size());
    }
    return 0;
}
