// Regular-file opening and positioned reads with POSIX calls.
#include "platform/DiskFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Closing a moved-from or never-opened file does nothing, since its descriptor is -1.
ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(other.descriptor_)
    , size_(other.size_)
{
    // The source is left at -1 and 0, so its destructor closes nothing.
    other.descriptor_ = -1;
    other.size_ = 0;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept
{
    // Without this check, a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        descriptor_ = other.descriptor_;
        size_ = other.size_;
        other.descriptor_ = -1;
        other.size_ = 0;
    }
    return *this;
}

void ReadOnlyFile::close()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    size_ = 0;
}

// Short reads continue at offset plus the bytes done, and EINTR retries. End of file or an error
// returns false with the span partly filled. For 4096 bytes at offset 10000 of a 12000-byte file,
// 2000 bytes arrive, the next pread returns 0, and the result is false. An empty span returns
// true.
bool ReadOnlyFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got
            = ::pread(descriptor_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

FileOpenResult ReadOnlyFile::open(const std::string& path, std::string& reason)
{
    close();
    // stat before open tells a missing path from one that exists but cannot be used.
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return errno == ENOENT || errno == ENOTDIR ? FileOpenResult::missing : FileOpenResult::unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return FileOpenResult::notRegular;
    }
    // O_NONBLOCK: should the path have been replaced by a FIFO since the check,
    // the open still returns at once; the check after it refuses the FIFO.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return errno == ENOENT ? FileOpenResult::missing : FileOpenResult::unreadable;
    }
    // The check runs again on the opened descriptor itself, which is what later reads use.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        reason = "not a regular file";
        return FileOpenResult::notRegular;
    }
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return FileOpenResult::opened;
}

std::FILE* openMemoryStream(std::span<const std::uint8_t> bytes)
{
    // An empty span still gets a valid, non-null buffer pointer.
    static char nothing = 0;
    // fmemopen only reads through the pointer in "r" mode.
    void* start = bytes.empty() ? static_cast<void*>(&nothing) : const_cast<std::uint8_t*>(bytes.data());
    return ::fmemopen(start, bytes.size(), "r");
}

bool readStreamAt(std::FILE* stream, std::uint64_t offset, std::span<std::uint8_t> into)
{
    // A short read counts as failure, as in readAt.
    return ::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0
        && std::fread(into.data(), 1, into.size(), stream) == into.size();
}

void ignoreFileSizeLimitSignal()
{
    // Ignored, a write past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
