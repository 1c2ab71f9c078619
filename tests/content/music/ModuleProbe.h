// Loads module bytes with libopenmpt and with libxmp and reports what each parser saw.
#pragma once

#include <cstddef>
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

// Level and peak of samples fed to it in blocks, as if they were one run.
class LevelMeter {
public:
    void add(const float* samples, std::size_t count);
    // Mean square over every sample, in decibels relative to full scale (-200 for silence).
    double rmsDecibels() const;
    // Largest sample magnitude, 1.0 = full scale.
    double peak() const { return peak_; }
    std::size_t samples() const { return samples_; }

private:
    double sumOfSquares_ = 0.0;
    double peak_ = 0.0;
    std::size_t samples_ = 0;
};

// Renders the whole module once (no loop, no dither) as interleaved stereo, measuring it block by
// block rather than keeping the render: a tune of two minutes is 40 MB of samples.
LevelMeter measureStereo(const std::vector<std::uint8_t>& bytes, int rate);

// Frequency of a steady tone from its upward zero crossings.
double zeroCrossingFrequency(const std::vector<float>& frames, int rate);

std::vector<std::uint8_t> readFile(const std::string& path);

} // namespace content_music
