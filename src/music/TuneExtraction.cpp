// Tune extraction into "elite".
#include "music/TuneExtraction.h"

#include "music/ExtractedNames.h"
#include "music/Playback.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"
#include "resources/DataArchive.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace music {
namespace {
    namespace fs = std::filesystem;

    char upper(char character)
    {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }

    // The extension of the entry a lookup of `name` finds (the first one the
    // loose rule matches), which is what the file will hold; the row's own
    // name decides only when the disk has no such entry. A module opened from
    // its file may be of any format the sound library reads: its entry carries
    // the format's own extension ("tune001.669"), which it keeps.
    std::string foundExtension(const resources::DataArchive& archive, const TuneEntry& row)
    {
        const resources::IndexedEntry* entry = archive.lookUp(row.fileName);
        const std::string_view name = entry != nullptr ? std::string_view(entry->name) : row.fileName;
        const std::size_t dot = name.rfind('.');
        if ((row.flags & musicAnyFormat) != 0 && dot != std::string_view::npos && dot + 1 < name.size()) {
            std::string extension(name.substr(dot));
            for (char& character : extension)
                character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            return extension;
        }
        return extensionFor(name);
    }
} // namespace

const char* extensionFor(std::string_view fileName)
{
    const std::size_t length = fileName.size();
    const char last = length >= 1 ? upper(fileName[length - 1]) : '\0';
    const char beforeLast = length >= 2 ? upper(fileName[length - 2]) : '\0';
    if (last == 'D')
        return ".mod";
    if (beforeLast == '3')
        return ".s3m";
    if (last == 'T')
        return ".it";
    return ".xm";
}

ExtractionResult extractTunes(Playback& playback)
{
    playback.library().BASS_Stop();
    playback.freeTune();
    const TuneRows rows = playback.state().tunes;
    ExtractionResult result;
    result.tunes = static_cast<int>(rows.size());
    const auto fail = [&](std::string why) {
        if (result.firstFailure.empty())
            result.firstFailure = std::move(why);
    };

    // That the folder may exist already is of no concern.
    const bool haveFolder = platform::makeFolder(extractionDirectory);
    if (!haveFolder)
        fail(std::string(extractionDirectory) + ": " + std::strerror(errno));

    // Every name first: a row's name depends on the rows before it.
    std::vector<std::string> extensions;
    for (const TuneEntry& row : rows)
        extensions.push_back(foundExtension(playback.archive(), row));
    std::vector<NameParts> parts;
    for (std::size_t i = 0; i < rows.size(); ++i)
        parts.push_back({ rows[i].composer, rows[i].title, extensions[i] });
    const std::vector<ExtractedName> names = extractedFileNames(parts, platform::systemFileNameRules());

    for (std::size_t i = 0; i < rows.size() && haveFolder; ++i) {
        const auto bytes = playback.archive().readEntry(rows[i].fileName);
        if (!bytes) {
            fail(std::string(rows[i].fileName) + ": not on the disk");
            continue;
        }
        std::string error;
        if (platform::replaceFile(fs::path(extractionDirectory) / names[i].name, *bytes, error))
            ++result.written;
        else
            fail(error);
    }
    if (result.written < result.tunes)
        platform::showMessageBox(std::to_string(result.written) + " of " + std::to_string(result.tunes)
                + " tunes written to \"" + extractionDirectory
                + "\"; the first one missing: " + result.firstFailure,
            "extraction incomplete");
    return result;
}

} // namespace music
