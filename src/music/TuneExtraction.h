// Writing every tune of the table out of the archive as an ordinary module file.
#pragma once

#include "music/TuneTable.h"

#include <string>
#include <string_view>

namespace music {

class Playback;

// The directory the tunes are written to, under the current directory.
inline constexpr const char* extractionDirectory = "elite";

// Stops the sound, frees the held module and writes each row's archive entry
// to "elite/<composer> - <title><extension>". A row whose entry is missing or
// whose file cannot be written is skipped; nothing is reported. Each file is
// written beside its final name and renamed into place, so a failed write
// never destroys an earlier good copy. Window thread only.
void extractTunes(Playback& playback);

// The file name of a row's extracted module: "<composer> - <title><extension>",
// with every "/" and zero byte replaced by "_" so that names from a disk can
// never lead out of the folder (the built-in names hold neither).
std::string extractedFileName(const TuneEntry& row);

// ".mod", ".s3m", ".it" or ".xm", from the last two characters of an entry name.
const char* extensionFor(std::string_view fileName);

} // namespace music
