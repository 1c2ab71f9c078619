// What each module format can hold, and the check of a song against it.
#pragma once

#include "modwriter/Song.h"

#include <string>

namespace modwriter {

struct SongLimits {
    const char* formatName;
    int minChannels;
    int maxChannels;
    int maxInstruments;
    int maxPatterns;
    int maxOrders;
    int minRows;
    int maxRows;
    int lowestNote;
    int highestNote;
    std::uint32_t maxSampleFrames;
};

// An empty text when the song fits, otherwise what does not.
std::string checkSong(const Song& song, const SongLimits& limits);

// The song's panning of a channel (0..255), with hard left/right/right/left when unset.
int channelPanning(const Song& song, int channel);

// Number of patterns the orders refer to (highest index + 1).
int usedPatternCount(const Song& song);

} // namespace modwriter
