// Parsing the music disk's command line, and its usage and version texts.
#include "app/CommandLine.h"

namespace app {

// Arguments are read in order, and the first --help, --version, unknown option or empty path ends
// the reading. Any paths and --new-instance seen before it are dropped. So "song.mod --version"
// shows the version, and "--bogus --help" is refused.
CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // After "--", every argument is a path, including "--help", "-x" and a second "--".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            return { CommandAction::showHelp, {}, false, {} };
        } else if (!optionsEnded && argument == "--version") {
            return { CommandAction::showVersion, {}, false, {} };
        } else if (!optionsEnded && argument == "--new-instance") {
            line.newInstance = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return { CommandAction::refuse, {}, false,
                "musicdisk: unknown option \"" + argument + "\" (see musicdisk --help)" };
        } else if (argument.empty()) {
            return { CommandAction::refuse, {}, false, "musicdisk: a path is empty" };
        } else {
            line.paths.push_back(argument);
        }
    }
    // A play action with the paths in the order given; with no paths the disk is found by
    // searching.
    return line;
}

// Status 2 in the text is exitBadArguments. Each line ends in a line feed, the last one included,
// so the text can be printed as it is.
std::string usageText()
{
    return "usage: musicdisk [--new-instance] [PATH]\n"
           "       musicdisk [--new-instance] MODULE... | FOLDER...\n"
           "       musicdisk --help | --version\n"
           "\n"
           "A music disk: plays the tracker modules of a disk (data.bin) in a shaped,\n"
           "skinned player window. PATH plays the disk at PATH instead of searching.\n"
           "MODULE and FOLDER play module files (any format libopenmpt reads) and the\n"
           "modules of a folder (sorted by name, not its subfolders), at most 999 in all,\n"
           "on the skin, chip tune and scroll text of the disk the search finds; the\n"
           "composer and title come from each module, else from its file name.\n"
           "\n"
           "When a disk already plays on this desktop session, musicdisk hands the\n"
           "paths over to it (without paths: brings its window up) and ends.\n"
           "\n"
           "Without PATH the disk is the first of:\n"
           "  ./data.bin                          (the current folder)\n"
           "  $XDG_DATA_HOME/musicdisk/data.bin   (default ~/.local/share)\n"
           "  DIR/musicdisk/data.bin for each DIR of $XDG_DATA_DIRS\n"
           "                                      (default /usr/local/share:/usr/share)\n"
           "Extracted modules are written to elite/ under the current folder.\n"
           "\n"
           "Options:\n"
           "  --new-instance  a window of its own, even when a disk already plays\n"
           "  -h, --help      this text\n"
           "  --version       the version\n"
           "  --              the arguments after it are paths, even if they begin with \"-\"\n"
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
           "Exit status: 0 after --help or --version, or after handing over to the disk\n"
           "that plays already; 1 after quitting, or when the disk, its skin or the\n"
           "display is missing; 2 for a command line it does not take; 255 when a path\n"
           "is neither a disk, nor a module, nor a folder with modules.\n";
}

// MUSICDISK_VERSION must expand to a string literal, because it is joined to its neighbours at
// compile time.
std::string versionText()
{
    return "musicdisk " MUSICDISK_VERSION "\n";
}

} // namespace app
