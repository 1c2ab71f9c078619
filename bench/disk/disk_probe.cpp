// Opens a disk as the program does and reads the last tune its disk.ini
// names, as the switch to the last tune reads it. One line on stdout:
//   open_ms last_tune_ms last_tune_bytes backing
// Built by scale.sh against a build's libraries; not part of the tests.
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DISK\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds
        = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto start = Clock::now();
    resources::DataArchive archive;
    if (archive.open(argv[1], resources::ArchiveMode::packed) != resources::ArchiveOpenResult::opened)
        return 1;
    const auto opened = Clock::now();
    const auto text = archive.readEntry(resources::diskManifestEntryName);
    resources::DiskManifest manifest;
    if (!text
        || !resources::parseDiskManifest(
            std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), manifest)
                .empty()
        || manifest.tunes.empty())
        return 1;
    const auto before = Clock::now();
    const auto last = archive.readEntry(manifest.tunes.back().source);
    const auto after = Clock::now();
    if (!last)
        return 1;
    std::printf("%.2f %.2f %zu %s\n", milliseconds(opened - start), milliseconds(after - before),
        last->size(), archive.backing() == resources::ArchiveBacking::entryTable ? "table" : "whole");
    return 0;
}
