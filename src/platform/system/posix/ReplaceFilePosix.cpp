// Writing a whole file all or nothing: a private temporary file renamed over the name.
#include "platform/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    std::string temporary = (directory / ".partial.XXXXXX").string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        error = path.string() + ": cannot create a file beside it: " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += static_cast<std::size_t>(result);
    }
    const bool complete = written == bytes.size();
    // mkstemp makes the file private; give it the usual permissions.
    const bool permitted = ::fchmod(descriptor, 0644) == 0;
    const bool closed = ::close(descriptor) == 0 && permitted;
    if (!complete || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace platform
