// pack, list and unpack: the disk packer's commands.
#include "Commands.h"

#include "FileIo.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace mkdisk {
namespace {

    int fail(const std::string& message)
    {
        std::fprintf(stderr, "mkdisk: %s\n", message.c_str());
        return exitFailure;
    }

    int usageError(const char* message)
    {
        std::fprintf(stderr, "mkdisk: %s\n", message);
        return exitUsage;
    }

    // Why a name cannot be stored in an archive, or empty when it can.
    std::string nameProblem(std::string_view name)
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

    void warnAboutShadowedNames(const std::vector<resources::ArchiveEntry>& entries)
    {
        for (std::size_t later = 0; later < entries.size(); ++later)
            for (std::size_t earlier = 0; earlier < later; ++earlier)
                if (resources::entryNameMatches(entries[later].name, entries[earlier].name)) {
                    std::fprintf(stderr,
                        "mkdisk: warning: \"%s\" is found before \"%s\" when \"%s\" is looked up\n",
                        entries[earlier].name.c_str(), entries[later].name.c_str(),
                        entries[later].name.c_str());
                    break;
                }
    }

    // Reads a disk file, plain or packed, into plain archive bytes.
    bool readDisk(const std::string& path, std::vector<std::uint8_t>& archive, std::string& error)
    {
        std::vector<std::uint8_t> file;
        if (!readWholeFile(path, file, error))
            return false;
        const std::string_view magic = resources::archiveMagicLine;
        const bool plain
            = file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
        if (plain) {
            archive = std::move(file);
            return true;
        }
        const resources::UnpackResult result = resources::unpackArchive(file, archive);
        if (result != resources::UnpackResult::Unpacked) {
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
        if (archive.openBytes(archiveBytes, resources::ArchiveMode::Plain)
            != resources::ArchiveOpenResult::Opened) {
            error = path + ": cannot open the archive (no temporary file?)";
            return false;
        }
        if (archive.readAllEntries(entries) == resources::EntryWalk::Truncated) {
            error = path + ": damaged: entry " + std::to_string(entries.size() + 1) + " runs past the end";
            return false;
        }
        return true;
    }

} // namespace

int packCommand(const std::vector<std::string>& arguments)
{
    bool plain = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (argument == "--plain")
            plain = true;
        else
            positional.push_back(argument);
    }
    if (positional.empty())
        return usageError("pack needs an OUTPUT file");
    if (positional.size() - 1 > resources::maxEntryCount)
        return fail("more than 65535 entries");

    std::vector<resources::ArchiveEntry> entries;
    std::uint64_t totalBytes = 0;
    std::string error;
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const std::string& spec = positional[i];
        const std::size_t equals = spec.find('=');
        resources::ArchiveEntry entry;
        const std::string path = equals == std::string::npos ? spec : spec.substr(equals + 1);
        entry.name = equals == std::string::npos ? std::filesystem::path(spec).filename().string()
                                                 : spec.substr(0, equals);
        if (const std::string problem = nameProblem(entry.name); !problem.empty())
            return fail(problem + " (from \"" + spec + "\")");
        if (!readWholeFile(path, entry.data, error))
            return fail(error);
        if (entry.data.size() > resources::maxEntrySize)
            return fail(path + ": larger than an entry can be");
        totalBytes += entry.name.size() + 5 + entry.data.size();
        if (totalBytes > resources::maxArchiveBytes)
            return fail("the archive would be larger than 256 MiB");
        entries.push_back(std::move(entry));
    }
    warnAboutShadowedNames(entries);

    const std::vector<std::uint8_t> archive = resources::buildArchive(entries);
    const std::vector<std::uint8_t> output = plain ? archive : resources::packArchive(archive);
    if (!writeFileAtomically(positional[0], output, error))
        return fail(error);
    return exitSuccess;
}

int listCommand(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return usageError("list needs exactly one DISK");
    std::vector<resources::ArchiveEntry> entries;
    std::string error;
    if (!readDiskEntries(arguments[0], entries, error))
        return fail(error);
    for (const resources::ArchiveEntry& entry : entries)
        std::printf("%s\t%zu\n", entry.name.c_str(), entry.data.size());
    return exitSuccess;
}

int unpackCommand(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2)
        return usageError("unpack needs a DISK and a DIR");
    std::vector<resources::ArchiveEntry> entries;
    std::string error;
    if (!readDiskEntries(arguments[0], entries, error))
        return fail(error);
    // Every name is checked before anything is written.
    for (const resources::ArchiveEntry& entry : entries)
        if (entry.name.empty() || entry.name == "." || entry.name == ".."
            || entry.name.find('/') != std::string::npos)
            return fail("refusing entry name \"" + entry.name + "\": it would not stay inside the folder");
    const std::filesystem::path directory = arguments[1];
    std::error_code code;
    std::filesystem::create_directories(directory, code);
    if (code)
        return fail(directory.string() + ": " + code.message());
    for (const resources::ArchiveEntry& entry : entries)
        if (!writeFileAtomically(directory / entry.name, entry.data, error))
            return fail(error);
    return exitSuccess;
}

} // namespace mkdisk
