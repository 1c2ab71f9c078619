// WAV read-back for the capture tests.
#include "support/WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace musictest {
namespace {
    // Builds a value from four bytes, lowest first; for example 44 AC 00 00 gives 0xAC44 = 44100.
    std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
    {
        return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8
            | static_cast<std::uint32_t>(bytes[offset + 2]) << 16
            | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    }

    std::uint16_t littleEndian16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
    {
        return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }
} // namespace

// Reads only the fixed 44-byte layout: "fmt " at byte 12 and "data" at byte 36. A file with any
// extra chunk before the data is rejected.
WavContents readWav(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file),
        std::istreambuf_iterator<char>() };
    WavContents contents;
    constexpr std::size_t headerSize = 44;
    // A short file or wrong chunk tags returns the defaults: not valid, rate 0, no samples.
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0
        || std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return contents;
    const std::uint32_t dataBytes = littleEndian32(bytes, 40);
    // Valid requires sizes matching the file, PCM tag 1, 2 channels, 16 bits, block align 4, and
    // byte rate equal to rate × 4. The rate and samples are filled in even when this check fails.
    contents.valid = littleEndian32(bytes, 4) == bytes.size() - 8 && dataBytes == bytes.size() - headerSize
        && littleEndian16(bytes, 20) == 1 && littleEndian16(bytes, 22) == 2 && littleEndian16(bytes, 34) == 16
        && littleEndian16(bytes, 32) == 4 && littleEndian32(bytes, 28) == littleEndian32(bytes, 24) * 4;
    contents.sampleRate = static_cast<int>(littleEndian32(bytes, 24));
    // An odd trailing byte is dropped by the division by 2.
    contents.samples.resize((bytes.size() - headerSize) / 2);
    // The bytes are copied as they stand into int16 values in the host's byte order.
    std::memcpy(contents.samples.data(), bytes.data() + headerSize, contents.samples.size() * 2);
    return contents;
}

} // namespace musictest
