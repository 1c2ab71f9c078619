// Entry point of the music disk: reads the command line, finds the disk (or
// reads the modules named), hands over to a disk that plays already or
// starts the player. Argument errors end the program before any window opens.
#include "app/CommandLine.h"
#include "app/OpenedFiles.h"
#include "app/ProgramObjects.h"
#include "app/StartUp.h"
#include "platform/Desktop.h"
#include "platform/FileUri.h"
#include "platform/audio/AudioSinkFactory.h"
#include "resources/DiskSearch.h"

#include <cstdio>

namespace {

// Hands the launch over to the disk that plays on this session, when there is
// one: true when it took it (this launch then ends with status 0). A path it
// refuses ends this launch as a path that plays nothing.
bool handedOver(const std::vector<std::string>& paths)
{
    std::vector<std::string> uris;
    for (const std::string& path : paths)
        uris.push_back(platform::fileUri(path));
    const platform::Handover handover = platform::handOverToRunningPlayer(uris);
    if (handover.result == platform::HandoverResult::refused) {
        for (std::size_t k = 0; k < uris.size(); ++k)
            if (uris[k] == handover.refusedUri)
                app::refuseUnplayable(paths[k]);
    }
    return handover.result == platform::HandoverResult::handedOver;
}

} // namespace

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

    app::OpenedPaths opened;
    if (!line.paths.empty()) {
        opened = app::readOpenedPaths(line.paths);
        if (opened.kind == app::OpenedKind::refused)
            app::refuseUnplayable(opened.refusedPath);
    }
    if (!line.newInstance && handedOver(line.paths))
        return 0;

    platform::nameStreamsForSoundServers();
    if (opened.kind == app::OpenedKind::modules)
        return app::appMain(app::appState(), resources::findDisk(), std::move(opened.tunes));
    if (line.paths.empty())
        return app::appMain(app::appState(), resources::findDisk());
    return app::appMain(app::appState(), opened.diskPath, {}, app::DiskOrigin::named);
}
