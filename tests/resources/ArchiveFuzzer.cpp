// Fuzz entry: arbitrary bytes as a packed and as a plain disk, then the
// lookups and picture reads the program makes at start-up, then every entry
// found looked up and read as a picture. Run the fuzzer with -close_fd_mask=3
// to silence the messages these inputs provoke.
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"
#include "resources/Pictures.h"
#include "resources/Pixmap.h"

#include <span>
#include <vector>

namespace {
constexpr const char* lookups[] = { "main.tga", "prev1.tga", "eq_1.tga", "bot1.tga", "spring.thx", "a" };

void exercise(resources::DataArchive& archive)
{
    for (const char* name : lookups)
        (void)archive.readEntry(name);
    resources::freePixmap(resources::loadTga24(archive, "eq_1.tga", 52, 32));
    resources::freePixmap(resources::loadTga32(archive, "bot1.tga", 39, 53));
    const resources::ImageSet set = resources::makeImageSet(archive, "prev1.tga", "prev2.tga", 13, 26);
    resources::freePixmap(set.normal);
    resources::freePixmap(set.pressed);
    resources::freePixmap(set.hover);
    std::vector<resources::ArchiveEntry> entries;
    (void)archive.readAllEntries(entries);
    // Every name the walk found, looked up again and read as both picture
    // depths at a size taken from the entry, so that short, exact and long
    // picture data all occur.
    for (const resources::ArchiveEntry& entry : entries) {
        (void)archive.readEntry(entry.name);
        const int side = static_cast<int>(entry.data.size() % 17) + 1;
        resources::freePixmap(resources::loadTga24(archive, entry.name, side, side));
        resources::freePixmap(resources::loadTga32(archive, entry.name, side, 2));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const auto mode : { resources::ArchiveMode::packed, resources::ArchiveMode::plain }) {
        resources::DataArchive archive;
        if (archive.openBytes(bytes, mode) == resources::ArchiveOpenResult::opened)
            exercise(archive);
    }
    return 0;
}
