// Writing mono PCM as a standard RIFF/WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace thxrender {

// Writes `samples` (already in the file's byte format: 16-bit little-endian
// signed or 8-bit unsigned) with a 44-byte header. False when the file cannot
// be written; `error` then says why.
bool writeWavFile(const std::string& path, int sampleRate, int bitsPerSample,
    const std::vector<std::uint8_t>& samples, std::string& error);

} // namespace thxrender
