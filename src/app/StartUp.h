// The start-up sequence of the music disk. Window thread only.
#pragma once

#include "app/OpenedFiles.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

struct AppState;

// Process exit statuses of start-up.
inline constexpr int exitAfterFailure = 1; // a fatal start-up failure (also after quit)
inline constexpr int exitAfterWrongMagic = -1; // "data.bin" is not our archive

// Brings the program up in `state` from the built-in data and the disk at
// diskPath, builds the window and its widgets and runs the window's event loop.
// With `openedTunes` the disk at diskPath lends its pictures, chip tune and
// scroll text to a disk in memory that plays those tunes instead of its own.
// Quitting ends the process from inside the loop; the status returned here (1)
// is for a window that could not be made, a missing display or a loop that ended.
// A named disk that turns out not to be one is refused as refuseUnplayable
// does; a found one only with the archive's line, as no one asked for it.
enum class DiskOrigin { searched, named };
int appMain(AppState& state, const std::string& diskPath, std::vector<OpenedTune> openedTunes = {},
    DiskOrigin origin = DiskOrigin::searched);

// Ends the program for a path that plays nothing: the archive's line on
// stdout, a message box naming the path (for a listener who started the
// program from a launcher and sees no stdout), status 255.
[[noreturn]] void refuseUnplayable(const std::string& path);

// The line printed for a file that is not a disk, and the message box's text.
std::string unplayableMessage(const std::string& path);

// Makes `text` the scroll text the panel draws (upper-cased in place; it
// stays owned by the caller), from its first character.
void setScrollText(AppState& state, std::span<std::uint8_t> text);

// The built-in scroll text, unscrambled once by start-up.
std::span<std::uint8_t> builtInScrollText();

} // namespace app
