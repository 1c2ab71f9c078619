// The command line of thxrender.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace thxrender {

enum class Interpolation { off, on };

struct RenderOptions {
    std::string songPath;
    std::string outputPath;
    double seconds = 60.0;
    int subSong = 0;
    Interpolation interpolation = Interpolation::off;
    int bitsPerSample = 16;
};

// Parses `SONG OUTPUT.wav [--seconds S] [--subsong N] [--interpolate] [--bits 8|16]`.
// Returns nothing and sets `error` for a bad command line.
std::optional<RenderOptions> parseRenderOptions(
    const std::vector<std::string>& arguments, std::string& error);

} // namespace thxrender
