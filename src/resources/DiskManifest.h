// DiskManifest: the text that lists a disk's tunes and extras. The same syntax
// serves as the source manifest mkdisk builds a disk from (values are paths
// relative to the manifest's folder) and as the "disk.ini" entry a disk carries
// (values are entry names of that disk). Parsing is pure: text in, records out.
//
//   [disk]
//   scroll = scroll.txt          # optional
//   chiptune = tune.thx          # optional
//   pictures = skin/             # optional
//
//   [tunes]                      # play order, 1 to 999 rows
//   modules/intro.xm = Lumen | Glacier Dawn
//   modules/boat.mod = Skarv | Paper Boat | mono
//
// UTF-8 text, an optional byte order mark, LF or CRLF line ends. A "#" or ";"
// at the start of a line or after a blank starts a comment; blank lines are
// ignored. Section names, setting names and flag words ignore ASCII case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

// The entry of a disk that holds its manifest.
inline constexpr std::string_view diskManifestEntryName = "disk.ini";
inline constexpr std::size_t maxManifestTunes = 999;
// Bytes per line, its line end not counted.
inline constexpr std::size_t maxManifestLineLength = 1024;
// The row flag of the word "mono": the sound layer's mono flag.
inline constexpr std::uint32_t monoTuneFlag = 64;
// After this many problems the parser stops reading (binary garbage would
// otherwise give one per line).
inline constexpr std::size_t maxManifestProblems = 100;

// A [disk] setting; `line` is 0 when the manifest does not set it.
struct ManifestSetting {
    std::string value;
    int line = 0;

    bool present() const { return line != 0; }
};

// One [tunes] row.
struct ManifestTune {
    std::string source; // a path relative to the manifest, or an entry name
    std::string composer;
    std::string title;
    std::uint32_t flags = 0; // monoTuneFlag or 0
    int line = 0;
};

struct DiskManifest {
    ManifestSetting scroll;
    ManifestSetting chiptune;
    ManifestSetting pictures;
    std::vector<ManifestTune> tunes; // in play order
};

// A fault of the text; `line` counts from 1, 0 means the text as a whole.
struct ManifestProblem {
    int line = 0;
    std::string message;
};

// Parses `text` into `manifest` and returns every problem found, in the order
// found. The manifest is meant to be used only when the list is empty.
std::vector<ManifestProblem> parseDiskManifest(std::string_view text, DiskManifest& manifest);

// "line 7: ..." or, for line 0, the message alone.
std::string describeManifestProblem(const ManifestProblem& problem);

// The text of a manifest that parses back to `manifest` (line numbers aside),
// provided its values came from the parser.
std::string formatDiskManifest(const DiskManifest& manifest);

} // namespace resources
