// The file names an extraction writes: "<composer> - <title><extension>",
// made safe for the file system, short enough for it and unique.
#pragma once

#include "platform/FileNameRules.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace music {

// What a row's file is named after.
struct NameParts {
    std::string_view composer;
    std::string_view title;
    std::string_view extension; // ".xm", ".it", ".s3m" or ".mod"
};

struct ExtractedName {
    std::string name;
    bool shortened = false; // the title (or, past it, the composer) was cut to fit
    bool numbered = false; // " (N)" was added because an earlier row has the name
};

// One file name for each row, in order, under `rules`: every character the
// rules forbid becomes "_"; a name that is a device name before its first dot
// gets a "_" in front; a name longer than maxFileNameBytes loses the end of its
// title (then of its composer), never inside a UTF-8 character, and keeps its
// extension; a name an earlier row already has (for Windows rules, in any
// case) becomes "<composer> - <title> (2)<extension>", (3) and so on.
std::vector<ExtractedName> extractedFileNames(std::span<const NameParts> rows, platform::FileNameRules rules);

} // namespace music
