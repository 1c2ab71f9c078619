// Start-up cost of the archive: unpacking a 2 MiB disk from a file, and the 30
// or so lookups start-up makes (each rescans the names from the first entry).
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int entryCount = 63; // pictures and modules, as on the default disk
constexpr std::size_t diskBytes = 2u * 1024u * 1024u;
constexpr int lookupCount = 30;
constexpr const char* diskPath = "archive-bench-disk.bin";

std::string entryName(int index)
{
    return "entry_" + std::to_string(index) + (index % 2 ? ".tga" : ".xm");
}

// Picture- and module-like data: runs of repeated bytes with noise in between,
// so the stream compresses about as well as real content.
std::vector<resources::ArchiveEntry> diskEntries()
{
    std::mt19937 generator(42);
    std::vector<resources::ArchiveEntry> entries;
    for (int i = 0; i < entryCount; ++i) {
        resources::ArchiveEntry entry { entryName(i), {} };
        while (entry.data.size() < diskBytes / entryCount) {
            const auto value = static_cast<std::uint8_t>(generator());
            entry.data.insert(entry.data.end(), generator() % 16 + 1, value);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

const std::vector<std::uint8_t>& packedDisk()
{
    static const std::vector<std::uint8_t> disk = [] {
        std::vector<std::uint8_t> packed = resources::packArchive(resources::buildArchive(diskEntries()));
        std::ofstream(diskPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        return packed;
    }();
    return disk;
}

void unpackDisk(benchmark::State& state)
{
    benchmark::DoNotOptimize(packedDisk().data());
    for (auto _ : state) {
        resources::DataArchive archive;
        if (archive.open(diskPath, resources::ArchiveMode::packed) != resources::ArchiveOpenResult::opened)
            state.SkipWithError("disk did not open");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * diskBytes));
}
BENCHMARK(unpackDisk)->Unit(benchmark::kMillisecond);

void thirtyLookups(benchmark::State& state)
{
    resources::DataArchive archive;
    if (archive.openBytes(packedDisk(), resources::ArchiveMode::packed)
        != resources::ArchiveOpenResult::opened) {
        state.SkipWithError("disk did not open");
        return;
    }
    // Spread over the whole disk, so the later ones scan past most names.
    std::vector<std::string> names;
    for (int i = 0; i < lookupCount; ++i)
        names.push_back(entryName(i * entryCount / lookupCount));
    for (auto _ : state) {
        for (const std::string& name : names) {
            std::uint32_t size = 0;
            benchmark::DoNotOptimize(archive.findEntry(name, size));
        }
    }
}
BENCHMARK(thirtyLookups)->Unit(benchmark::kMicrosecond);

} // namespace
