// Tune extraction into "elite".
#include "music/TuneExtraction.h"

#include "music/Playback.h"
#include "platform/Files.h"
#include "platform/ReplaceFile.h"
#include "resources/DataArchive.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace music {
namespace {
    char upper(char character)
    {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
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

std::string extractedFileName(const TuneEntry& row)
{
    std::string name = row.composer;
    name += " - ";
    name += row.title;
    // The " - " and the extension keep the name from ever being "." or "..".
    name += extensionFor(row.fileName);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }, '_');
    return name;
}

void extractTunes(Playback& playback)
{
    playback.library().BASS_Stop();
    playback.freeTune();
    platform::makeFolder(extractionDirectory); // that it may exist already is of no concern
    for (const TuneEntry& row : playback.state().tunes) {
        const auto bytes = playback.archive().readEntry(row.fileName);
        if (!bytes)
            continue;
        // A tune that cannot be written is left out; the others are still written.
        std::string error;
        platform::replaceFile(std::string(extractionDirectory) + '/' + extractedFileName(row), *bytes, error);
    }
}

} // namespace music
