// Writing mono PCM as a standard RIFF/WAVE file, piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace thxrender {

// A WAV file whose length is known before its samples are: the header goes
// first, the samples (already in the file's byte format: 16-bit little-endian
// signed or 8-bit unsigned) follow as they are made, through a large buffer.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file and writes the 44-byte header for `dataBytes` bytes of
    // samples, an even number (whole blocks of 16-bit samples, or of an even
    // count of 8-bit ones), so the data chunk needs no pad byte.
    bool open(const std::string& path, int sampleRate, int bitsPerSample, std::uint32_t dataBytes,
        std::string& error);
    bool write(std::span<const std::uint8_t> samples);
    // Closes the file. False, with `error` set, when anything could not be
    // written or the samples written were not the number announced.
    bool close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t announced_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

} // namespace thxrender
