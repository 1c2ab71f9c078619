// Reading back the 16-bit PCM WAV files the sinks, the stream and thxrender
// write, and following a capture while it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct WavContents {
    // RIFF/WAVE, PCM 16-bit, the header's sizes matching the file.
    bool valid = false;
    int channels = 0;
    int sampleRate = 0;
    // Interleaved; every sample the file holds, even while its header still
    // counts none (a capture being written).
    std::vector<std::int16_t> samples;
};

// The whole file in one read.
WavContents readWav(const std::filesystem::path& path);

// Frames in a capture so far, from its header and its size, without reading
// its samples: cheap enough to poll while a render thread writes it. 0 while
// there is no header yet.
std::size_t wavFramesSoFar(const std::filesystem::path& path);

// Every byte of a file (empty when it cannot be read), and little-endian
// fields in such bytes.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at);

} // namespace testsupport
