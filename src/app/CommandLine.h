// The music disk's command line: an optional disk path, --help and --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Exit status for a command line the program does not understand.
inline constexpr int exitBadArguments = 2;

enum class CommandAction {
    play, // run the disk (at diskPath, or the one the search finds)
    showHelp,
    showVersion,
    refuse, // error holds the one line to print
};

struct CommandLine {
    CommandAction action = CommandAction::play;
    std::optional<std::string> diskPath; // PATH given on the command line
    std::string error;
};

// Reads the arguments after the program name. "--" ends the options, so a
// disk whose name begins with '-' can still be named.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints and --version prints, each ending in a line feed.
std::string usageText();
std::string versionText();

} // namespace app
