// Loads module bytes with libopenmpt and with libxmp and reports what each parser saw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content_music {

struct ModuleFacts {
    bool loaded = false;
    std::string type; // the parser's own name of the format
    int channels = 0;
    int orders = 0;
    int patterns = 0;
    double seconds = 0.0;
};

ModuleFacts probeWithOpenmpt(const std::vector<std::uint8_t>& bytes);
ModuleFacts probeWithXmp(const std::vector<std::uint8_t>& bytes);

// Renders the whole module once (no loop, no dither) at rate frames per second, mono.
std::vector<float> renderMono(const std::vector<std::uint8_t>& bytes, int rate);
// Renders the whole module once as interleaved stereo floats.
std::vector<float> renderStereo(const std::vector<std::uint8_t>& bytes, int rate);

// Frequency of a steady tone from its upward zero crossings.
double zeroCrossingFrequency(const std::vector<float>& frames, int rate);

std::vector<std::uint8_t> readFile(const std::string& path);

} // namespace content_music
