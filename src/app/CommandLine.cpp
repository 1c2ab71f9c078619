// Parsing the music disk's command line, and its usage and version texts.
#include "app/CommandLine.h"

namespace app {

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            return { CommandAction::showHelp, std::nullopt, {} };
        } else if (!optionsEnded && argument == "--version") {
            return { CommandAction::showVersion, std::nullopt, {} };
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return { CommandAction::refuse, std::nullopt,
                "musicdisk: unknown option \"" + argument + "\" (see musicdisk --help)" };
        } else if (line.diskPath) {
            return { CommandAction::refuse, std::nullopt,
                "musicdisk: one disk at a time, not \"" + *line.diskPath + "\" and \"" + argument
                    + "\" (see musicdisk --help)" };
        } else if (argument.empty()) {
            return { CommandAction::refuse, std::nullopt, "musicdisk: the disk path is empty" };
        } else {
            line.diskPath = argument;
        }
    }
    return line;
}

std::string usageText()
{
    return "usage: musicdisk [PATH]\n"
           "       musicdisk --help | --version\n"
           "\n"
           "A music disk: plays the tracker modules of a disk (data.bin) in a shaped,\n"
           "skinned player window. PATH plays the disk at PATH instead of searching.\n"
           "\n"
           "Without PATH the disk is the first of:\n"
           "  ./data.bin                          (the current folder)\n"
           "  $XDG_DATA_HOME/musicdisk/data.bin   (default ~/.local/share)\n"
           "  DIR/musicdisk/data.bin for each DIR of $XDG_DATA_DIRS\n"
           "                                      (default /usr/local/share:/usr/share)\n"
           "Extracted modules are written to elite/ under the current folder.\n"
           "\n"
           "Options:\n"
           "  -h, --help   this text\n"
           "  --version    the version\n"
           "  --           the next argument is a PATH, even if it begins with \"-\"\n"
           "\n"
           "Environment:\n"
           "  MUSICDISK_AUDIO       unset or \"alsa\": the ALSA default device; \"null\": silence;\n"
           "                        \"wav:PREFIX\": PREFIX-music.wav and PREFIX-thx.wav;\n"
           "                        \"alsa+wav:PREFIX\": the device and the WAV files\n"
           "  MUSICDISK_ALSA_BUFFER_MS  the ALSA device's buffer, 10 to 2000 ms (default 100)\n"
           "  MUSICDISK_MESSAGEBOX  \"log\": message boxes are only written to stderr\n"
           "  MUSICDISK_SCALE       1 to 4: the window's magnification (default: GDK_SCALE,\n"
           "                        else from the X resource Xft.dpi; lowered to fit)\n"
           "  GDK_SCALE             the desktop's scale, when MUSICDISK_SCALE is unset\n"
           "  PIPEWIRE_PROPS, PULSE_PROP  the sound stream's properties (unset: musicdisk,\n"
           "                        media role Music)\n"
           "  XDG_DATA_HOME, XDG_DATA_DIRS  where the disk is looked for\n"
           "  DISPLAY               the X display\n"
           "\n"
           "Exit status: 0 after --help or --version; 1 after quitting, or when the disk,\n"
           "its skin or the display is missing; 2 for a command line it does not take;\n"
           "255 when the file is not a disk.\n";
}

std::string versionText()
{
    return "musicdisk " MUSICDISK_VERSION "\n";
}

} // namespace app
