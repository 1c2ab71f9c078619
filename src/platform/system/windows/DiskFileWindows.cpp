// Regular-file opening and positioned reads with the C library of Windows.
#include "platform/DiskFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform {

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

// Takes over the descriptor and leaves `other` closed with size 0, so its destructor closes
// nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(other.descriptor_)
    , size_(other.size_)
{
    other.descriptor_ = -1;
    other.size_ = 0;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    // Self-assignment is skipped, since close() would shut the descriptor that is about to be
    // kept.
    if (this != &other) {
        close();
        descriptor_ = other.descriptor_;
        size_ = other.size_;
        other.descriptor_ = -1;
        other.size_ = 0;
    }
    return *this;
}

// Can be called again and again: a descriptor of -1 is left alone, and the size always resets to
// 0.
void ReadOnlyFile::close()
{
    if (descriptor_ >= 0)
        ::_close(descriptor_);
    descriptor_ = -1;
    size_ = 0;
}

// Seeks to `offset` and reads until `into` is full; an error or an early end of file (a read of 0)
// returns false with `into` partly filled.
bool ReadOnlyFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    if (::_lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) < 0)
        return false;
    std::size_t done = 0;
    while (done < into.size()) {
        // _read takes an unsigned count and returns an int, so each call asks for at most 2^30
        // bytes; a 3 GiB span takes three calls.
        constexpr std::size_t largestRead = 1u << 30;
        const auto chunk
            = static_cast<unsigned>(into.size() - done < largestRead ? into.size() - done : largestRead);
        const int got = ::_read(descriptor_, into.data() + done, chunk);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

FileOpenResult ReadOnlyFile::open(const std::string& path, std::string& reason)
{
    close();
    struct _stati64 status { };
    // The type is checked before opening, so a folder gives notRegular; ENOENT is reported as
    // missing and any other failure as unreadable.
    if (::_stati64(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return errno == ENOENT ? FileOpenResult::missing : FileOpenResult::unreadable;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        reason = "not a regular file";
        return FileOpenResult::notRegular;
    }
    // Binary: the C library would otherwise read 13 10 as 10.
    const int descriptor = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return errno == ENOENT ? FileOpenResult::missing : FileOpenResult::unreadable;
    }
    descriptor_ = descriptor;
    // The size comes from the stat made before the open.
    size_ = static_cast<std::uint64_t>(status.st_size);
    return FileOpenResult::opened;
}

// The stream holds a copy positioned at 0, so later changes to `bytes` don't show; the caller
// closes it with fclose.
std::FILE* openMemoryStream(std::span<const std::uint8_t> bytes)
{
    // No stream over memory here: an anonymous temporary file holds a copy.
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    // fwrite is skipped for no bytes, where data() may be null.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        || std::fseek(stream, 0, SEEK_SET) != 0) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

bool readStreamAt(std::FILE* stream, std::uint64_t offset, std::span<std::uint8_t> into)
{
    // One seek and one fread; a short read, including one past the end, gives false.
    return ::_fseeki64(stream, static_cast<__int64>(offset), SEEK_SET) == 0
        && std::fread(into.data(), 1, into.size(), stream) == into.size();
}

void ignoreFileSizeLimitSignal()
{
    // Windows has no file size limit signal.
}

} // namespace platform
