// Where the music disk looks for its disk when no path is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace resources {

// The name of the disk file in every place searched.
inline constexpr const char* diskFileName = "data.bin";

// Values of the environment variables the search reads; null when unset.
struct SearchEnvironment {
    const char* xdgDataHome = nullptr;
    const char* xdgDataDirs = nullptr;
    const char* home = nullptr;
    // The program's folder, ending in a separator, on a system where a
    // program's data lies beside it (platform::programDataFolder); null or
    // empty elsewhere.
    const char* programFolder = nullptr;
};

// The places, in order: "data.bin" in the current folder, then, when the
// environment names the program's folder, "data.bin" there and nothing else;
// otherwise XDG_DATA_HOME/musicdisk/data.bin (unset or empty: ~/.local/share), then
// DIR/musicdisk/data.bin for each DIR of XDG_DATA_DIRS (unset or empty:
// /usr/local/share:/usr/share). Relative and empty entries of the XDG
// variables are skipped, as the base-directory convention asks; a place that
// occurs twice is listed once.
std::vector<std::string> diskSearchPlaces(const SearchEnvironment& environment);

// The first place where a file exists, or "data.bin" (the current folder's
// name, so the start-up reports it missing as ever) when there is none.
std::string findDisk(
    const SearchEnvironment& environment, const std::function<bool(const std::string&)>& exists);

// The search as the program runs it: its own environment and file system.
std::string findDisk();

} // namespace resources
