// Composes one tune of the disk from its table row: the same row always gives the same song.
#pragma once

#include "modwriter/ModuleWriter.h"
#include "music/TuneTable.h"

#include <optional>
#include <string>

namespace composer {

struct ComposedTune {
    modwriter::Song song;
    modwriter::ModuleFormat format;
};

// Empty when the row's file name has no module ending.
std::optional<ComposedTune> composeTune(const music::TuneEntry& entry);

// Length of a composed song in seconds when played once through.
double songSeconds(const modwriter::Song& song);

} // namespace composer
