// Writing mono PCM as a standard RIFF/WAVE file.
#include "WavFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace thxrender {

namespace {

    constexpr std::uint32_t formatChunkBytes = 16;
    constexpr std::uint16_t pcmFormat = 1;
    constexpr std::uint16_t monoChannels = 1;
    constexpr std::uint32_t headerBytesAfterRiffSize = 36; // "WAVE", fmt chunk, data chunk header

    void putU16LittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }

    void putU32LittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        putU16LittleEndian(out, value & 0xFFFF);
        putU16LittleEndian(out, value >> 16);
    }

    void putTag(std::vector<std::uint8_t>& out, const char* tag)
    {
        out.insert(out.end(), tag, tag + 4);
    }

} // namespace

bool writeWavFile(const std::string& path, int sampleRate, int bitsPerSample,
    const std::vector<std::uint8_t>& samples, std::string& error)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    const auto blockAlign = static_cast<std::uint32_t>(bitsPerSample / 8);
    std::vector<std::uint8_t> header;
    putTag(header, "RIFF");
    putU32LittleEndian(header, headerBytesAfterRiffSize + dataBytes + (dataBytes & 1));
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    putU32LittleEndian(header, formatChunkBytes);
    putU16LittleEndian(header, pcmFormat);
    putU16LittleEndian(header, monoChannels);
    putU32LittleEndian(header, static_cast<std::uint32_t>(sampleRate));
    putU32LittleEndian(header, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    putU16LittleEndian(header, blockAlign);
    putU16LittleEndian(header, static_cast<std::uint32_t>(bitsPerSample));
    putTag(header, "data");
    putU32LittleEndian(header, dataBytes);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size()
        && std::fwrite(samples.data(), 1, samples.size(), file) == samples.size();
    if (written && (dataBytes & 1) != 0)
        written = std::fputc(0, file) != EOF; // chunks are padded to an even length
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        error = "cannot write " + path;
    return written;
}

} // namespace thxrender
