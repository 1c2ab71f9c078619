// Constant tables of the synthesiser: note periods and the vibrato sine.
#pragma once

#include <array>

namespace thx {

constexpr int highestNote = 60;
constexpr int lowestPeriod = 113; // note 60
constexpr int highestPeriod = 3424; // note 1

// Amiga-style periods of notes 1..60; entry 0 is 0.
constexpr std::array<int, highestNote + 1> periodTable = {
    0, //
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812, //
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906, //
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, //
};

// One sine cycle: entry i is 255 * sin(2 pi i / 64), truncated toward zero.
constexpr int vibratoTableLength = 64;
constexpr std::array<int, vibratoTableLength> vibratoTable = {
    0, 24, 49, 74, 97, 120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253, //
    255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97, 74, 49, 24, //
    0, -24, -49, -74, -97, -120, -141, -161, -180, -197, -212, -224, -235, -244, -250, -253, //
    -255, -253, -250, -244, -235, -224, -212, -197, -180, -161, -141, -120, -97, -74, -49, -24, //
};

// The period of `note`, with the index held inside the table.
constexpr int notePeriod(int note)
{
    return periodTable[static_cast<std::size_t>(note < 0 ? 0 : (note > highestNote ? highestNote : note))];
}

} // namespace thx
