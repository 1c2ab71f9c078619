// OpenedFiles: module files and folders of modules that the listener opens
// (on the command line, or handed over by a second launch), played as a disk
// made in memory on the pictures, chip tune and scroll text of a base disk.
// Nothing is written to the file system. Window thread only.
#pragma once

#include "app/OwnDisk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace resources {
class DataArchive;
}

namespace app {

// At most this many modules play from the paths given (a disk's tune limit).
inline constexpr std::size_t openedTuneLimit = 999;

// One module file, read and probed. Its bytes are read again when it plays.
struct OpenedTune {
    std::string type; // libopenmpt's name of the format: the extension of its entry
    std::string composer; // the module's artist, else the file name without its extension
    std::string title; // the module's title, else the file name without its extension
    std::string path; // absolute
    std::uint32_t size = 0; // bytes when it was probed
};

enum class OpenedKind {
    disk, // one path that is neither a module nor a folder: opened as a disk
    modules,
    refused, // refusedPath is neither a module nor a folder with modules
};

struct OpenedPaths {
    OpenedKind kind = OpenedKind::refused;
    std::string diskPath; // disk: the path
    std::vector<OpenedTune> tunes; // modules: in the order given, each folder's sorted by name
    std::string refusedPath; // refused: the first path that plays nothing
};

// Reads the paths: module files as they are, folders as their modules (the
// files directly in them that libopenmpt reads, sorted by name). A single path
// that is neither is taken for a disk; among several, such a path refuses them
// all. Beyond openedTuneLimit modules the rest are left out.
OpenedPaths readOpenedPaths(const std::vector<std::string>& paths);

// The entry name of the tune at `index` on a disk made of opened files.
std::string openedEntryName(std::size_t index, const OpenedTune& tune);

// Makes `archive` a disk in memory of `tunes` with the pictures, the chip tune
// and the scroll text that `archive` holds now, and puts the tunes' rows and
// that scroll text into `disk`. The modules stay in their files, read when
// they play; one that has gone or changed size since is reported as damaged.
// Refused (after a message box) when the base disk's own "disk.ini" cannot be
// read.
OwnDiskRead makeOpenedDisk(resources::DataArchive& archive, std::vector<OpenedTune> tunes, OwnDisk& disk);

} // namespace app
