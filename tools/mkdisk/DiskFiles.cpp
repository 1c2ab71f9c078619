// Reading disks and the entry name rules.
#include "DiskFiles.h"

#include "FileIo.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/DataArchive.h"

#include <algorithm>
#include <fstream>

namespace mkdisk {

// Why a name cannot be stored in an archive, or empty when it can.
std::string entryNameProblem(std::string_view name)
{
    // An empty name is rejected before any other check.
    if (name.empty())
        return "empty entry name";
    // The message quotes only the first 40 bytes of the name, followed by "...", so a very long
    // name does not flood the output.
    if (name.size() > resources::maxEntryNameLength)
        return "entry name longer than 255 bytes: " + std::string(name.substr(0, 40)) + "...";
    for (const char c : name) {
        // The cast to uint8_t lets a 0xFF byte match even where char is signed and that byte would
        // read as -1.
        const auto byte = static_cast<std::uint8_t>(c);
        // Each byte is checked against the bytes the format uses to end a name or the entry list,
        // so any of them inside a name is refused.
        if (byte == resources::entryNameEnd || byte == resources::entryNameEndAlternative
            || byte == resources::entryListEnd)
            return "entry name \"" + std::string(name)
                + "\" holds a byte (0x00, 0x0A or 0xFF) the format cannot carry";
    }
    // An empty text means the name can be stored.
    return {};
}

namespace {
    // Why a packed file is not a disk, in words.
    std::string whyNotADisk(const std::string& path)
    {
        std::vector<std::uint8_t> file;
        std::string error;
        // The file is read again in full only to explain the failure; if even that read fails, its
        // error is the reason.
        if (!readWholeFile(path, file, error))
            return error;
        std::vector<std::uint8_t> archive;
        const resources::UnpackResult result = resources::unpackArchive(file, archive);
        // If unpacking fails, its own description is the reason; if it unpacks but the archive
        // still was refused, the magic line inside is wrong.
        if (result != resources::UnpackResult::unpacked)
            return path + ": not a disk: " + std::string(resources::describeUnpackResult(result));
        return path + ": not a disk: wrong magic line";
    }
} // namespace

bool openDisk(const std::string& path, resources::DataArchive& archive, std::string& error)
{
    // Starts as zero bytes, so a file shorter than the magic line, or one that cannot be opened,
    // compares unequal below and is tried as packed.
    std::string magic(resources::archiveMagicLine.size(), '\0');
    std::ifstream(path, std::ios::binary).read(magic.data(), static_cast<std::streamsize>(magic.size()));
    const bool plain = magic == resources::archiveMagicLine;
    // Turned off before open; a wrong magic line is reported in words through `error` below
    // instead.
    archive.printWrongMagicLine(false);
    switch (
        archive.open(path.c_str(), plain ? resources::ArchiveMode::plain : resources::ArchiveMode::packed)) {
    case resources::ArchiveOpenResult::opened:
        return true;
    case resources::ArchiveOpenResult::cannotOpen:
        // When the archive gives no reason of its own, a generic one is used.
        error = path + ": " + (archive.openProblem().empty() ? "cannot be opened" : archive.openProblem());
        return false;
    case resources::ArchiveOpenResult::wrongMagic:
        error = whyNotADisk(path);
        return false;
    }
    // Reached only if open returns a value outside the three cases handled above.
    return false;
}

bool readDiskEntries(
    const std::string& path, std::vector<resources::ArchiveEntry>& entries, std::string& error)
{
    resources::DataArchive archive;
    if (!openDisk(path, archive, error))
        return false;
    if (archive.readAllEntries(entries) == resources::EntryWalk::truncated) {
        // The entries read before the damage stay in `entries`, so size() + 1 numbers the bad
        // entry from 1: after two good entries the message names entry 3.
        error = path + ": damaged: entry " + std::to_string(entries.size() + 1)
            + (archive.entryProblem().empty() ? " runs past the end" : ": " + archive.entryProblem());
        return false;
    }
    return true;
}

} // namespace mkdisk
