// Small modules of the four formats and disks of the 35 tunes, for the music tests.
#pragma once

#include "modwriter/ModuleWriter.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace musictest {

// The sample rate the music tests render and capture at: the program's own.
inline constexpr int sampleRate = 44100;

// A four-channel module of one 64-row pattern (about four seconds): a looped square wave starting
// on row 0, with chords on later rows, channels panned left and right so the
// stereo image is not mono. `transpose` shifts every note (tells tunes apart).
std::vector<std::uint8_t> makeTestModule(modwriter::ModuleFormat format, int transpose = 0);

// The format of a tune table row by its file name.
modwriter::ModuleFormat formatOfRow(int row);

// An unpacked archive holding every tune table row's module, except the rows in `missingRows`.
std::vector<std::uint8_t> makeTuneArchive(const std::set<int>& missingRows = {});
// The bytes stored for a row in makeTuneArchive.
std::vector<std::uint8_t> tuneBytes(int row);

// A fresh, empty directory under the build tree for one test.
std::string makeScratchDirectory(const std::string& name);

} // namespace musictest
