// composer OUTDIR: writes every module of the disk's tune table into OUTDIR, levelled to
// one loudness, and prints each tune's length and level.
#include "Loudness.h"
#include "TuneComposer.h"
#include "music/TuneTable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// The RMS level every tune is brought to, in dB relative to full scale; levelTune gets it together
// with the peak ceiling.
constexpr double targetDecibels = -17.0;
constexpr double peakCeiling = 0.89; // -1 dBFS

// Any existing file is truncated. Success is read from the stream state after the single write, so
// a failed open and a short write both return false.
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
    // Tunes are handled in table order. The first failure of any kind ends the run with exit code
    // 1, and the files already written stay in place.
    for (const music::TuneEntry& entry : music::tuneTable()) {
        auto tune = composer::composeTune(entry);
        if (!tune) {
            std::fprintf(stderr, "composer: %s has no module ending\n", entry.fileName);
            return 1;
        }
        const composer::LevelledTune levelled = composer::levelTune(*tune, targetDecibels, peakCeiling);
        // A non-empty error string marks a failed levelling; nothing is written for that tune.
        if (!levelled.error.empty()) {
            std::fprintf(stderr, "composer: %s: %s\n", entry.fileName, levelled.error.c_str());
            return 1;
        }
        if (!writeFile(outputFolder / entry.fileName, levelled.bytes)) {
            std::fprintf(stderr, "composer: cannot write %s\n", (outputFolder / entry.fileName).c_str());
            return 1;
        }
        // One line per written tune: the name padded to 22 columns, its length in seconds, its RMS
        // level, its peak and the size of the written file.
        std::printf("%-22s %6.1f s  %6.1f dBFS rms  peak %5.3f  %zu bytes\n", entry.fileName,
            levelled.loudness.seconds, levelled.loudness.rmsDecibels, levelled.loudness.peak,
            levelled.bytes.size());
    }
    return 0;
}
