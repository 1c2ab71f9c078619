// Sizes and limits of the THX byte image, shared by the loader and the writer.
#pragma once

#include <cstddef>

namespace thx::format {

constexpr std::size_t headerBytes = 14; // magic, revision, title offset, counts
constexpr std::size_t forbiddenImageSize = 65536; // refused by every THX reader
constexpr std::size_t revisionOffset = 3;
constexpr int firstUnknownRevision = 2;
constexpr std::size_t subSongStartBytes = 2;
constexpr std::size_t positionBytes = 8; // track and transpose for four voices
constexpr std::size_t stepBytes = 3;
constexpr std::size_t instrumentHeaderBytes = 22;
constexpr std::size_t playListEntryBytes = 4;

static_assert(positionBytes == 2 * 4, "a position is a track and a transpose byte for each of four voices");

constexpr int maxPositionCount = 4095; // 12 bits
constexpr int maxByteValue = 255;
constexpr int maxStepNote = 63; // 6 bits
constexpr int maxStepInstrument = 63; // 6 bits
constexpr int maxCommand = 15; // 4 bits
constexpr int maxPlayListCommand = 7; // 3 bits
constexpr int maxPlayListWaveform = 7; // 3 bits
constexpr int maxWaveLength = 7; // 3 bits in the image
constexpr int maxFilterSpeed = 63; // 6 bits
constexpr int maxFilterLower = 127; // 7 bits
constexpr int maxFilterUpper = 63; // 6 bits
constexpr int maxHardCutFrames = 7; // 3 bits
constexpr int maxVibratoDepth = 15; // 4 bits
constexpr int maxSpeedMultiplier = 4; // 2 bits + 1
constexpr int maxTitleOffset = 65535; // 16 bits

// Play-list commands (3 bits in each play-list entry), read by the voices and
// written by song composers.
enum PlayListCommand : int {
    setFilter = 0,
    slideUp = 1,
    slideDown = 2,
    setSquare = 3,
    toggleSweeps = 4,
    jumpInPlayList = 5,
    setVolume = 6,
    setPlayListSpeed = 7,
};

} // namespace thx::format
