// WavFileWriter: a PCM WAV file whose header is correct after every append.
#pragma once

#include "platform/audio/AudioSink.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// Owns one open file descriptor. Writes go straight to the file (no user-space
// buffer) and the RIFF and data sizes are rewritten after each append, so the
// file is a valid WAV even when the process ends without closing it.
// One thread at a time.
class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates or truncates `path` and writes a header for no data. False, with
    // one line on stderr, when the file cannot be written; no file is left then.
    bool create(const std::string& path, const AudioFormat& format);
    // Appends sample bytes and updates the header. After the first failure
    // (disk full, or the 4 GiB limit of the format) one line goes to stderr,
    // the file is cut back to what its header counts, and later appends are
    // dropped.
    void append(std::span<const std::byte> bytes);
    void close();

    std::uint32_t dataBytes() const { return dataBytes_; }

private:
    bool writeAt(std::uint64_t offset, std::span<const std::byte> bytes);
    void fail(const char* reason);

    int descriptor_ = -1;
    std::string path_;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

// The 44-byte header of a PCM WAV file holding `dataBytes` bytes of samples.
inline constexpr std::size_t wavHeaderSize = 44;
std::array<std::byte, wavHeaderSize> encodeWavHeader(const AudioFormat& format, std::uint32_t dataBytes);

} // namespace platform
