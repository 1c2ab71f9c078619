// WAV read-back for the capture tests.
#include "support/WavReader.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace testsupport {
namespace {
    constexpr std::size_t headerSize = 44;

    // Checks the fixed 44-byte layout, with the data chunk straight after a 16-byte fmt chunk. It
    // needs format tag 1 at offset 20, 16 bits at offset 34 and at least one channel at offset 22;
    // the sizes are not checked here.
    bool hasPcmHeader(const std::vector<std::uint8_t>& bytes)
    {
        return bytes.size() >= headerSize && std::memcmp(bytes.data(), "RIFF", 4) == 0
            && std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) == 0
            && std::memcmp(bytes.data() + 36, "data", 4) == 0 && u16At(bytes, 20) == 1
            && u16At(bytes, 34) == 16 && u16At(bytes, 22) > 0;
    }
} // namespace

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    // The file is opened at its end, so tellg gives its size. gcount then trims the vector if
    // fewer bytes arrive.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

WavContents readWav(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    WavContents contents;
    if (!hasPcmHeader(bytes))
        return contents;
    contents.channels = u16At(bytes, 22);
    contents.sampleRate = static_cast<int>(u32At(bytes, 24));
    const std::uint32_t blockAlign = u16At(bytes, 32);
    const std::size_t dataBytes = u32At(bytes, 40);
    // Valid needs the RIFF size to be the file size minus 8, the data size to be everything after
    // the header, a block align of 2 bytes per channel, and a byte rate of rate times block align.
    // For 44100 Hz stereo those are 4 and 176400.
    contents.valid = u32At(bytes, 4) == bytes.size() - 8 && dataBytes == bytes.size() - headerSize
        && blockAlign == 2u * static_cast<std::uint32_t>(contents.channels)
        && u32At(bytes, 28) == u32At(bytes, 24) * blockAlign;
    // The samples are copied even when the sizes disagree, so a capture still being written can be
    // read; an odd trailing byte is left out.
    contents.samples.resize((bytes.size() - headerSize) / 2);
    std::memcpy(contents.samples.data(), bytes.data() + headerSize, contents.samples.size() * 2);
    return contents;
}

std::size_t wavFramesSoFar(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> header(headerSize);
    if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()))
        || !hasPcmHeader(header))
        return 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Each frame takes 2 bytes per channel. hasPcmHeader guarantees at least one channel, so
    // frameBytes is never 0.
    const std::size_t frameBytes = 2u * u16At(header, 22);
    // The header's data size is ignored and the file size counts the frames so far: 44 + 1000
    // bytes of stereo is 250 frames.
    return error ? 0 : static_cast<std::size_t>((size - headerSize) / frameBytes);
}

} // namespace testsupport
