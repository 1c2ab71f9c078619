// Reading disks and the entry name rules.
#include "DiskFiles.h"

#include "FileIo.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/DataArchive.h"

#include <algorithm>

namespace mkdisk {

// Why a name cannot be stored in an archive, or empty when it can.
std::string entryNameProblem(std::string_view name)
{
    if (name.empty())
        return "empty entry name";
    if (name.size() > resources::maxEntryNameLength)
        return "entry name longer than 255 bytes: " + std::string(name.substr(0, 40)) + "...";
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == resources::entryNameEnd || byte == resources::entryNameEndAlternative
            || byte == resources::entryListEnd)
            return "entry name \"" + std::string(name)
                + "\" holds a byte (0x00, 0x0A or 0xFF) the format cannot carry";
    }
    return {};
}

// Reads a disk file, plain or packed, into plain archive bytes.
bool readDisk(const std::string& path, std::vector<std::uint8_t>& archive, std::string& error)
{
    std::vector<std::uint8_t> file;
    if (!readWholeFile(path, file, error))
        return false;
    const std::string_view magic = resources::archiveMagicLine;
    const bool plain = file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
    if (plain) {
        archive = std::move(file);
        return true;
    }
    const resources::UnpackResult result = resources::unpackArchive(file, archive);
    if (result != resources::UnpackResult::unpacked) {
        error = path + ": not a disk: " + std::string(resources::describeUnpackResult(result));
        return false;
    }
    if (archive.size() < magic.size() || !std::equal(magic.begin(), magic.end(), archive.begin())) {
        error = path + ": not a disk: wrong magic line";
        return false;
    }
    return true;
}

bool readDiskEntries(
    const std::string& path, std::vector<resources::ArchiveEntry>& entries, std::string& error)
{
    std::vector<std::uint8_t> archiveBytes;
    if (!readDisk(path, archiveBytes, error))
        return false;
    resources::DataArchive archive;
    if (archive.openBytes(archiveBytes, resources::ArchiveMode::plain)
        != resources::ArchiveOpenResult::opened) {
        error = path + ": cannot open the archive (no temporary file?)";
        return false;
    }
    if (archive.readAllEntries(entries) == resources::EntryWalk::truncated) {
        error = path + ": damaged: entry " + std::to_string(entries.size() + 1) + " runs past the end";
        return false;
    }
    return true;
}

} // namespace mkdisk
