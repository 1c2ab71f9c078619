// Reading back the 16-bit stereo WAV files the sinks write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace musictest {

struct WavContents {
    bool valid = false; // RIFF/WAVE, PCM 16-bit stereo, sizes matching the file
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // interleaved
};

WavContents readWav(const std::string& path);

} // namespace musictest
