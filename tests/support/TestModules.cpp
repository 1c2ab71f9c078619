// Fixture modules and disks, built with the module writers.
#include "support/TestModules.h"

#include "music/TuneTable.h"
#include "resources/ArchiveWriter.h"

#include <filesystem>
#include <stdexcept>

namespace musictest {
namespace {
    constexpr int channelCount = 4;
    constexpr int patternRows = 64; // what MOD and S3M patterns always hold
    constexpr int fastSpeed = 3; // ticks per row: the pattern lasts about four seconds
    constexpr int squareHalfPeriod = 16;
    constexpr std::int16_t squareAmplitude = 12000;

    // Builds a 64-frame instrument of 16 frames at +12000 and 16 at -12000, twice over. It loops
    // from frame 0 over its full length, so it sounds for as long as a note holds.
    modwriter::Instrument squareWave()
    {
        modwriter::Instrument instrument;
        instrument.name = "square";
        for (int frame = 0; frame < squareHalfPeriod * 4; ++frame)
            instrument.sample.frames.push_back(
                (frame / squareHalfPeriod) % 2 == 0 ? squareAmplitude : -squareAmplitude);
        instrument.sample.loopStart = 0;
        instrument.sample.loopLength = static_cast<std::uint32_t>(instrument.sample.frames.size());
        return instrument;
    }
} // namespace

std::vector<std::uint8_t> makeTestModule(modwriter::ModuleFormat format, int transpose)
{
    modwriter::Song song;
    song.title = "test";
    song.channelCount = channelCount;
    song.initialSpeed = fastSpeed;
    // Left, right, right, left per channel; the same values go into each note's panning effect
    // below.
    song.channelPanning = { 0, 255, 255, 0 };
    song.instruments.push_back(squareWave());
    modwriter::Pattern pattern(patternRows, channelCount);
    // Notes stay within the MOD's three octaves (C-4..B-6 here).
    const int notes[channelCount] = { 60, 64, 67, 72 };
    for (int channel = 0; channel < channelCount; ++channel) {
        // The first index grows by 4 per channel (0, 4, 8, 12), so each channel's note sits in its
        // own cell.
        modwriter::Cell& cell = pattern.at(channel * 4, channel, channelCount);
        // With transpose 2, channel 0 plays 62; instrument 1 names the only instrument pushed
        // above.
        cell.note = notes[channel] + transpose;
        cell.instrument = 1;
        // Formats without channel panning (XM) get it from the notes.
        cell.effect = modwriter::Effect::setPanning;
        cell.parameter = static_cast<std::uint8_t>(song.channelPanning[static_cast<std::size_t>(channel)]);
    }
    song.patterns.push_back(pattern);
    song.orders = { 0 };
    // A writer error becomes an exception carrying its message, so a fixture cannot go on with no
    // module.
    auto result = modwriter::writeModule(format, song);
    if (!result.ok())
        throw std::runtime_error("test module: " + result.error);
    return result.bytes;
}

modwriter::ModuleFormat formatOfRow(int row)
{
    // The format comes from the ending of the row's file name; a name without a recognised ending
    // throws.
    const auto format
        = modwriter::formatFromFileName(music::tuneTable()[static_cast<std::size_t>(row)].fileName);
    if (!format)
        throw std::runtime_error("tune table row without a module ending");
    return *format;
}

std::vector<std::uint8_t> tuneBytes(int row)
{
    // row % 5 gives five transpositions that repeat: rows 2, 7 and 12 are all shifted by 2.
    return makeTestModule(formatOfRow(row), row % 5);
}

std::vector<std::uint8_t> makeTuneArchive(const std::set<int>& missingRows)
{
    std::vector<resources::ArchiveEntry> entries;
    // Entries are pushed in tune table order, skipping the rows asked to be missing.
    for (int row = 0; row < music::tuneCount; ++row) {
        if (missingRows.contains(row))
            continue;
        entries.push_back({ music::tuneTable()[static_cast<std::size_t>(row)].fileName, tuneBytes(row) });
    }
    return resources::buildArchive(entries);
}

std::string makeScratchDirectory(const std::string& name)
{
    // The directory is removed before it is created, so files from an earlier run never reach a
    // test. MUSICDISK_BINARY_DIR is a macro naming the build directory.
    const std::filesystem::path path = std::filesystem::path(MUSICDISK_BINARY_DIR) / "scratch" / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path.string();
}

} // namespace musictest
