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

// An empty text when the envelope has at most maxPoints points at increasing ticks with
// values 0..64 and a sustain point that exists; otherwise what is wrong.
std::string checkEnvelope(
    const Envelope& envelope, const std::string& owner, const char* formatName, int maxPoints);

// Number of patterns the orders refer to (highest index + 1).
int usedPatternCount(const Song& song);

} // namespace modwriter
