// Writes a Song as a ProTracker MOD, Scream Tracker 3 S3M, FastTracker 2 XM or
// Impulse Tracker IT file. Pure functions: any thread may call them.
#pragma once

#include "modwriter/Song.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modwriter {

enum class ModuleFormat { mod, s3m, xm, it };

// The file bytes, or an error saying which part of the song the format cannot hold.
struct WriteResult {
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};

WriteResult writeMod(const Song& song); // 4 channels, "M.K.", 64-row patterns, 8-bit samples
WriteResult writeS3m(const Song& song); // up to 16 channels, 64-row patterns, 8-bit samples
WriteResult writeXm(const Song& song); // instruments with envelopes, 16-bit samples
// IT plays either the bare samples, or instruments that carry the volume and panning envelopes
// and release with a note-off as in XM.
enum class ItMode { samples, instruments };
WriteResult writeIt(const Song& song, ItMode mode); // 16-bit samples
// IT files are written in instrument mode.
WriteResult writeModule(ModuleFormat format, const Song& song);

// The format named by a file name's ending (".mod", ".s3m", ".xm", ".it", any case).
std::optional<ModuleFormat> formatFromFileName(std::string_view fileName);

} // namespace modwriter
