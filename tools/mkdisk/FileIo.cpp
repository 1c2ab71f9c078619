// Whole-file reading and all-or-nothing writing.
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkdisk {

bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = path.string() + ": not a readable file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = path.string() + ": read error";
        return false;
    }
    return true;
}

bool writeFileAtomically(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
    // A short name of its own: the file's name may already be as long as the
    // file system allows (255 bytes), so nothing can be added to it.
    std::string temporary = (directory / ".mkdisk.XXXXXX").string();
    const int descriptor = mkstemp(temporary.data());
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
    const bool permitted = fchmod(descriptor, 0644) == 0;
    const bool closed = ::close(descriptor) == 0 && permitted;
    if (!complete || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace mkdisk
