// Entry point of the music disk: reads the command line, finds the disk and
// starts the player. Argument errors end the program before any window opens.
#include "app/CommandLine.h"
#include "app/ProgramObjects.h"
#include "app/StartUp.h"
#include "platform/Desktop.h"
#include "platform/audio/AudioSinkFactory.h"
#include "resources/DiskSearch.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const app::CommandLine line = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case app::CommandAction::showHelp:
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    case app::CommandAction::showVersion:
        std::fputs(app::versionText().c_str(), stdout);
        return 0;
    case app::CommandAction::refuse:
        std::fprintf(stderr, "%s\n", line.error.c_str());
        return app::exitBadArguments;
    case app::CommandAction::play:
        break;
    }
    platform::installMessageBox();
    platform::nameStreamsForSoundServers();
    return app::appMain(app::appState(), line.diskPath ? *line.diskPath : resources::findDisk());
}
