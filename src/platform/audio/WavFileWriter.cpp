// PCM WAV files written so that they stay valid at every moment.
#include "platform/audio/WavFileWriter.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {
    // Offsets of the two size fields that change as data is appended.
    constexpr std::uint64_t riffSizeOffset = 4;
    constexpr std::uint64_t dataSizeOffset = 40;
    // Everything in the RIFF chunk after its size field, except the data itself.
    constexpr std::uint32_t riffOverhead = wavHeaderSize - 8;
    constexpr std::uint32_t maximumDataBytes = 0xFFFF'FFFFu - riffOverhead;
    constexpr std::uint16_t formatTagPcm = 1;

    void putLittleEndian32(std::byte* target, std::uint32_t value)
    {
        for (int index = 0; index < 4; ++index)
            target[index] = static_cast<std::byte>((value >> (8 * index)) & 0xFFu);
    }

    void putLittleEndian16(std::byte* target, std::uint16_t value)
    {
        target[0] = static_cast<std::byte>(value & 0xFFu);
        target[1] = static_cast<std::byte>(value >> 8);
    }

    void putTag(std::byte* target, const char (&tag)[5])
    {
        std::memcpy(target, tag, 4);
    }
} // namespace

std::array<std::byte, wavHeaderSize> encodeWavHeader(const AudioFormat& format, std::uint32_t dataBytes)
{
    std::array<std::byte, wavHeaderSize> header {};
    const auto frameBytes = static_cast<std::uint32_t>(format.bytesPerFrame());
    std::byte* out = header.data();
    putTag(out + 0, "RIFF");
    putLittleEndian32(out + 4, riffOverhead + dataBytes); // size of everything after this field
    putTag(out + 8, "WAVE");
    putTag(out + 12, "fmt ");
    putLittleEndian32(out + 16, 16); // size of the fmt chunk
    putLittleEndian16(out + 20, formatTagPcm);
    putLittleEndian16(out + 22, static_cast<std::uint16_t>(format.channels));
    putLittleEndian32(out + 24, static_cast<std::uint32_t>(format.sampleRate));
    putLittleEndian32(
        out + 28, static_cast<std::uint32_t>(format.sampleRate) * frameBytes); // bytes per second
    putLittleEndian16(out + 32, static_cast<std::uint16_t>(frameBytes)); // block alignment
    putLittleEndian16(out + 34, static_cast<std::uint16_t>(format.bitsPerSample));
    putTag(out + 36, "data");
    putLittleEndian32(out + 40, dataBytes);
    return header;
}

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::create(const std::string& path, const AudioFormat& format)
{
    close();
    path_ = path;
    dataBytes_ = 0;
    failed_ = false;
    descriptor_ = createOutputFile(path);
    if (descriptor_ < 0) {
        std::fprintf(stderr, "audio: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const auto header = encodeWavHeader(format, 0);
    if (!writeAt(0, header)) {
        // No file is left that says it is a WAV and is not one.
        fail(std::strerror(errno));
        close();
        removeFile(path);
        return false;
    }
    return true;
}

void WavFileWriter::append(std::span<const std::byte> bytes)
{
    if (descriptor_ < 0 || failed_ || bytes.empty())
        return;
    if (bytes.size() > maximumDataBytes - dataBytes_) {
        fail("the file has reached the 4 GiB limit of the WAV format");
        return;
    }
    if (!writeAt(wavHeaderSize + dataBytes_, bytes)) {
        // Part of the block may have gone in: cut it off, so that the file
        // ends where its header says (it was right for what came before).
        const int writeError = errno;
        (void)cutFile(descriptor_, wavHeaderSize + dataBytes_);
        fail(std::strerror(writeError));
        return;
    }
    dataBytes_ += static_cast<std::uint32_t>(bytes.size());
    std::array<std::byte, 4> size {};
    putLittleEndian32(size.data(), riffOverhead + dataBytes_);
    bool written = writeAt(riffSizeOffset, size);
    putLittleEndian32(size.data(), dataBytes_);
    written = written && writeAt(dataSizeOffset, size);
    if (!written)
        fail(std::strerror(errno));
}

void WavFileWriter::close()
{
    if (descriptor_ >= 0)
        closeFile(descriptor_);
    descriptor_ = -1;
}

bool WavFileWriter::writeAt(std::uint64_t offset, std::span<const std::byte> bytes)
{
    return writeFileAt(descriptor_, offset, bytes);
}

void WavFileWriter::fail(const char* reason)
{
    if (!failed_)
        std::fprintf(stderr, "audio: writing %s stopped: %s\n", path_.c_str(), reason);
    failed_ = true;
}

} // namespace platform
