// Writing a whole file all or nothing: a private temporary file renamed over the name.
#include "platform/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
    // Writes all of `bytes`, either at the descriptor's current position (`positioned` false,
    // `offset` unused) or at `offset` plus what is already written; short writes loop on the rest,
    // so 10 bytes taken as 6 then 4 end at offset + 10.
    bool writeAll(int descriptor, std::span<const std::uint8_t> bytes, std::uint64_t offset, bool positioned)
    {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t result = positioned
                ? ::pwrite(descriptor, bytes.data() + written, bytes.size() - written,
                    static_cast<off_t>(offset + written))
                : ::write(descriptor, bytes.data() + written, bytes.size() - written);
            if (result < 0 && errno == EINTR)
                continue;
            // Zero or an error returns false with errno from the call, possibly after part of the
            // bytes went out.
            if (result <= 0)
                return false;
            written += static_cast<std::size_t>(result);
        }
        return true;
    }
} // namespace

bool PartialFile::append(std::span<const std::uint8_t> bytes)
{
    return writeAll(static_cast<int>(handle_), bytes, 0, false);
}

// pwrite leaves the descriptor's own position alone, so later appends continue after the last
// append, not after this write.
bool PartialFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    return writeAll(static_cast<int>(handle_), bytes, offset, true);
}

bool replaceFileWith(const std::filesystem::path& path, const std::function<bool(PartialFile& file)>& write,
    std::string& error)
{
    // A bare name has no parent, so the temporary goes in the current folder; keeping both names
    // in one folder keeps the rename on one file system.
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    std::string temporary = (directory / ".partial.XXXXXX").string();
    // mkstemp replaces the six X's inside `temporary`'s own buffer, which later steps use as the
    // real name.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        error = path.string() + ": cannot create a file beside it: " + std::strerror(errno);
        return false;
    }
    PartialFile file(descriptor);
    error.clear();
    // errno is cleared so a writer failing without a system call leaves 0, and saved at once,
    // before fchmod and close can change it.
    errno = 0;
    const bool complete = write(file);
    const int writeErrno = errno;
    // mkstemp makes the file private; give it the usual permissions.
    const bool permitted = ::fchmod(descriptor, 0644) == 0;
    const bool closed = ::close(descriptor) == 0 && permitted;
    if (!complete || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // A message the writer set itself is kept; otherwise a failed writer reports its saved
        // errno, and a failed chmod, close or rename the errno it left. The old file is never
        // touched on failure.
        if (error.empty())
            error = path.string() + ": cannot write: " + std::strerror(complete ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    return replaceFileWith(
        path, [bytes](PartialFile& file) { return file.append(bytes); }, error);
}

} // namespace platform
