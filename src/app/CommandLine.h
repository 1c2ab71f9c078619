// The music disk's command line: a disk, module files or folders of modules,
// --new-instance, --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Exit status for a command line the program does not understand.
inline constexpr int exitBadArguments = 2;

enum class CommandAction {
    play, // run the disk or the modules named by paths (none: the disk the search finds)
    showHelp,
    showVersion,
    refuse, // error holds the one line to print
};

struct CommandLine {
    CommandAction action = CommandAction::play;
    // The paths given: one disk, or module files and folders of modules.
    std::vector<std::string> paths;
    // Start a window of its own even when a disk already plays on the desktop.
    bool newInstance = false;
    std::string error;
};

// Reads the arguments after the program name. "--" ends the options, so a
// path whose name begins with '-' can still be named.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints and --version prints, each ending in a line feed.
std::string usageText();
std::string versionText();

} // namespace app
