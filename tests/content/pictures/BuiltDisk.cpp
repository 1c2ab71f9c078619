// BuiltDisk: opens the build's data.bin once and reads pictures from it.
#include "BuiltDisk.h"

#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace content_test {

// Searches the picture table in order by exact name and returns the first match. A name that is
// not in the table throws rather than handing back a default entry.
const PictureEntry& pictureNamed(const std::string& name)
{
    for (const PictureEntry& wanted : pictureEntries)
        if (name == wanted.name)
            return wanted;
    throw std::invalid_argument("no picture " + name);
}

Picture::Picture(resources::Pixmap pixels, int width, int height)
    : pixels_(pixels, Free {})
    , width_(width)
    , height_(height)
{
}

resources::DataArchive* builtDisk()
{
    // The lambda runs once, on the first call, so every test shares one open archive for the whole
    // run. A failed open is remembered as null and is never retried.
    static resources::DataArchive* disk = [] {
        // Set before the archive is opened; the final argument 1 replaces any value already in the
        // environment.
        setenv("MUSICDISK_MESSAGEBOX", "log", 1);
        auto* archive = new resources::DataArchive;
        if (archive->open(DISK_PATH, resources::ArchiveMode::packed)
            != resources::ArchiveOpenResult::opened) {
            delete archive;
            return static_cast<resources::DataArchive*>(nullptr);
        }
        return archive;
    }();
    // Reported on every call, so each test that needs the disk fails on its own and not only the
    // first one.
    if (disk == nullptr)
        ADD_FAILURE() << "cannot open the built disk " << DISK_PATH;
    return disk;
}

Picture loadPicture(const std::string& name)
{
    resources::DataArchive* disk = builtDisk();
    // Returns a Picture whose loaded() is false, so the callers' ASSERT_TRUE(loaded()) stops the
    // test.
    if (disk == nullptr)
        return Picture {};
    const PictureEntry& wanted = pictureNamed(name);
    // The table's kind picks the reader. The 24-bit reader gives red-first pixels and the 32-bit
    // reader gives blue-first pixels, both four bytes each.
    const resources::Pixmap pixels = wanted.kind == resources::TgaKind::bgr24
        ? resources::loadTga24(*disk, name, wanted.width, wanted.height)
        : resources::loadTga32(*disk, name, wanted.width, wanted.height);
    return Picture(pixels, wanted.width, wanted.height);
}

std::vector<std::uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file in binary. A file that cannot be opened gives an empty vector, which
    // the callers check with empty() or a size assertion.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace content_test
