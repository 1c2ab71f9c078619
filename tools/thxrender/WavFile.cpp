// Writing mono PCM as a standard RIFF/WAVE file, piece by piece.
#include "WavFile.h"

#include "platform/audio/WavFileWriter.h"

#include <cerrno>
#include <cstring>

namespace thxrender {

namespace {
    // A 1 MiB stdio buffer, so the many small block writes reach the disk in large pieces.
    constexpr std::size_t writeBufferBytes = 1 << 20;
} // namespace

WavWriter::~WavWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool WavWriter::open(
    const std::string& path, int sampleRate, int bitsPerSample, std::uint32_t dataBytes, std::string& error)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // setvbuf has to come before any other use of the stream, hence right after fopen.
    std::setvbuf(file_, nullptr, _IOFBF, writeBufferBytes);
    path_ = path;
    announced_ = dataBytes;
    written_ = 0;
    failed_ = false;
    const platform::AudioFormat format { sampleRate, 1, bitsPerSample };
    const auto header = platform::encodeWavHeader(format, dataBytes);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        // file_ stays set here, so the destructor still closes it.
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WavWriter::write(std::span<const std::uint8_t> samples)
{
    // After the first failure, every later write returns false without writing anything.
    if (file_ == nullptr || failed_)
        return false;
    if (!samples.empty() && std::fwrite(samples.data(), 1, samples.size(), file_) != samples.size())
        failed_ = true;
    // The count grows even on a failed write; close reports the failure before any count mismatch.
    written_ += samples.size();
    return !failed_;
}

bool WavWriter::close(std::string& error)
{
    if (file_ == nullptr)
        return false;
    // fclose flushes the buffer, so write errors that surface late are caught here too.
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    if (failed_)
        error = "cannot write " + path_;
    else if (written_ != announced_)
        error = path_ + ": " + std::to_string(written_) + " sample bytes written, "
            + std::to_string(announced_) + " announced";
    return !failed_ && written_ == announced_;
}

} // namespace thxrender
