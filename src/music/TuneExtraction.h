// Writing every tune of the table out of the archive as an ordinary module file.
#pragma once

#include "music/TuneTable.h"

#include <string>
#include <string_view>

namespace music {

class Playback;

// The directory the tunes are written to, under the current directory.
inline constexpr const char* extractionDirectory = "elite";

// How an extraction went.
struct ExtractionResult {
    int written = 0; // files written whole
    int tunes = 0; // rows in the table
    std::string firstFailure; // why the first row that was not written was not; empty when all were
};

// Stops the sound, frees the held module and writes each row's archive entry
// to "elite/<composer> - <title><extension>" (extractedFileNames under the
// system's rules; the extension from the entry the lookup finds, which may
// be longer than the row's name). A row whose
// entry is missing or whose file cannot be written is skipped and the others
// go on; when any row was not written, one message box afterwards says how
// many were and why the first was not. Each file is written beside its final
// name and renamed into place, so a failed write never destroys an earlier
// good copy. Window thread only.
ExtractionResult extractTunes(Playback& playback);

// ".mod", ".s3m", ".it" or ".xm", from the last two characters of an entry name.
const char* extensionFor(std::string_view fileName);

} // namespace music
