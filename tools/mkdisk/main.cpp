// mkdisk: builds a disk from a manifest or a data archive from files, lists one, or unpacks one.
#include "Commands.h"

#include <cstdio>
#include <string_view>

namespace {
// Printed to stderr when the command is missing or unknown.
constexpr const char* usage
    = "usage: mkdisk build MANIFEST OUTPUT [--base DISK]\n"
      "       mkdisk pack [--plain] OUTPUT ENTRY...   (ENTRY is PATH, NAME=PATH or @LISTFILE)\n"
      "       mkdisk list DISK\n"
      "       mkdisk unpack DISK DIR\n";
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(usage, stderr);
        return mkdisk::exitUsage;
    }
    const std::string_view command = argv[1];
    // Everything after the command name, possibly empty; each command checks its own argument
    // count.
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    if (command == "build")
        return mkdisk::buildCommand(arguments);
    if (command == "pack")
        return mkdisk::packCommand(arguments);
    if (command == "list")
        return mkdisk::listCommand(arguments);
    if (command == "unpack")
        return mkdisk::unpackCommand(arguments);
    // An unknown command is echoed, followed by the usage, with the same exit code as a missing
    // one.
    std::fprintf(stderr, "mkdisk: unknown command \"%s\"\n", argv[1]);
    std::fputs(usage, stderr);
    return mkdisk::exitUsage;
}
