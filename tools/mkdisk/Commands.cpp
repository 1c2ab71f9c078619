// pack, list and unpack: the disk packer's commands.
#include "Commands.h"

#include "DiskFiles.h"
#include "FileIo.h"
#include "platform/ReplaceFile.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"
#include "resources/PackedDiskWriter.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace mkdisk {
namespace {

    // For problems with inputs or files (exit code 1); usageError below is for malformed command
    // lines (exit code 2).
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

    // Only warnings: pack still writes such an archive. For each later entry, only the first
    // earlier entry matching its name is named.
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

    // An ENTRY argument "@FILE" stands for the lines of FILE, one ENTRY each
    // (empty lines skipped), so a build can hand over a list it generated.
    bool expandResponseFile(const std::string& argument, std::vector<std::string>& out, std::string& error)
    {
        std::vector<std::uint8_t> bytes;
        // The leading '@' is dropped to get the file's path.
        if (!readWholeFile(argument.substr(1), bytes, error))
            return false;
        std::string line;
        for (const std::uint8_t byte : bytes) {
            // Lines end at '\n' only; every other byte, '\r' included, stays part of the line.
            if (byte != '\n') {
                line += static_cast<char>(byte);
                continue;
            }
            if (!line.empty())
                out.push_back(line);
            line.clear();
        }
        // A last line without a closing newline still counts.
        if (!line.empty())
            out.push_back(line);
        return true;
    }

} // namespace

int packCommand(const std::vector<std::string>& arguments)
{
    bool plain = false;
    std::vector<std::string> positional;
    std::string error;
    for (const std::string& argument : arguments) {
        if (argument == "--plain")
            plain = true;
        else if (argument.starts_with('@') && !positional.empty()) {
            if (!expandResponseFile(argument, positional, error))
                return fail(error);
        } else
            positional.push_back(argument);
    }
    if (positional.empty())
        return usageError("pack needs an OUTPUT file");
    // positional[0] is the output; every later argument is one entry.
    if (positional.size() - 1 > resources::maxEntryCount)
        return fail("more than 65535 entries");

    std::vector<resources::ArchiveEntry> entries;
    std::uint64_t totalBytes = 0;
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const std::string& argument = positional[i];
        // "NAME=PATH" names the entry explicitly; a bare path uses its file name. For example,
        // "title.tga=art/t2.tga" stores art/t2.tga as "title.tga". The split is at the first '=',
        // so the path may contain '=' but the name cannot.
        const std::size_t equals = argument.find('=');
        resources::ArchiveEntry entry;
        const std::string path = equals == std::string::npos ? argument : argument.substr(equals + 1);
        entry.name = equals == std::string::npos ? std::filesystem::path(argument).filename().string()
                                                 : argument.substr(0, equals);
        if (const std::string problem = entryNameProblem(entry.name); !problem.empty())
            return fail(problem + " (from \"" + argument + "\")");
        if (!readWholeFile(path, entry.data, error))
            return fail(error);
        if (entry.data.size() > resources::maxEntrySize)
            return fail(path + ": larger than an entry can be");
        // The running total is the same sum as build's checkSize; the command fails as soon as the
        // limit is passed, before any further file is read.
        totalBytes += entry.name.size() + 5 + entry.data.size();
        if (totalBytes > resources::maxArchiveBytes)
            return fail(std::string(resources::archiveTooLargeMessage));
        entries.push_back(std::move(entry));
    }
    warnAboutShadowedNames(entries);

    // --plain writes the archive unpacked; otherwise the entries are packed.
    const std::vector<std::uint8_t> output
        = plain ? resources::buildArchive(entries) : resources::packEntries(entries, 0);
    if (!platform::replaceFile(positional[0], output, error))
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
    // One line per entry in disk order: its name, a tab, and its unpacked size in bytes.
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
    // Stops at the first failed write, leaving the files already written in place.
    for (const resources::ArchiveEntry& entry : entries)
        if (!platform::replaceFile(directory / entry.name, entry.data, error))
            return fail(error);
    return exitSuccess;
}

} // namespace mkdisk
