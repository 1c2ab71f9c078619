// The disk search: the current folder, then the program's folder or the XDG
// data folders.
#include "resources/DiskSearch.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>

namespace resources {
namespace {
    // Entries are split on colons and each one passes through addPlace, the same as the entries of
    // XDG_DATA_DIRS.
    constexpr const char* defaultDataDirs = "/usr/local/share:/usr/share";
    constexpr const char* programFolder = "/musicdisk/";

    // A path counts as absolute only when it starts with '/'. An empty string is relative, so
    // empty entries between colons are dropped.
    bool isAbsolute(const std::string& path)
    {
        return !path.empty() && path.front() == '/';
    }

    // Appends the folder, then "/musicdisk/" and then "data.bin", after trailing slashes are
    // trimmed: "/usr/share/" gives "/usr/share/musicdisk/data.bin".
    void addPlace(std::vector<std::string>& places, const std::string& dataDir)
    {
        if (!isAbsolute(dataDir))
            return;
        std::string place = dataDir;
        while (place.size() > 1 && place.back() == '/')
            place.pop_back();
        // A bare "/" is emptied so that the root gives "/musicdisk/data.bin" and not a doubled
        // slash.
        if (place == "/")
            place.clear();
        place += programFolder;
        place += diskFileName;
        // The linear search keeps the first occurrence, so earlier places keep their rank.
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(std::move(place));
    }

    bool isSet(const char* value)
    {
        return value != nullptr && *value != '\0';
    }
} // namespace

std::vector<std::string> diskSearchPlaces(const SearchEnvironment& environment)
{
    std::vector<std::string> places { diskFileName };
    if (isSet(environment.programFolder)) {
        // The program's data lies beside it; the XDG folders are not its.
        places.push_back(std::string(environment.programFolder) + diskFileName);
        return places;
    }
    if (isSet(environment.xdgDataHome))
        addPlace(places, environment.xdgDataHome);
    else if (isSet(environment.home))
        addPlace(places, std::string(environment.home) + "/.local/share");

    const std::string dataDirs = isSet(environment.xdgDataDirs) ? environment.xdgDataDirs : defaultDataDirs;
    std::size_t start = 0;
    // Using <= lets a trailing colon give one last empty entry. For "/a::/b" the pieces are "/a",
    // "" and "/b", and the loop stops once start passes the end.
    while (start <= dataDirs.size()) {
        std::size_t end = dataDirs.find(':', start);
        if (end == std::string::npos)
            end = dataDirs.size();
        addPlace(places, dataDirs.substr(start, end - start));
        start = end + 1;
    }
    return places;
}

std::string findDisk(
    const SearchEnvironment& environment, const std::function<bool(const std::string&)>& exists)
{
    for (const std::string& place : diskSearchPlaces(environment)) {
        if (exists(place))
            return place;
    }
    return diskFileName;
}

std::string findDisk()
{
    // This string must outlive the call below, because the environment holds only its c_str
    // pointer.
    const std::string besideProgram = platform::programDataFolder();
    const SearchEnvironment environment { std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"),
        std::getenv("HOME"), besideProgram.c_str() };
    return findDisk(environment, [](const std::string& path) { return platform::isFile(path); });
}

} // namespace resources
