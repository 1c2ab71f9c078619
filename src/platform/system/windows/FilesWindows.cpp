// Folders and files through the Windows API (ANSI names, as the program's own
// texts are Windows-1252).
#include "platform/Files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace platform {

bool makeFolder(const std::string& path)
{
    if (CreateDirectoryA(path.c_str(), nullptr))
        return true;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string programDataFolder()
{
    // A long path may not fit: the buffer grows until the name does.
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::size_t separator = name.find_last_of("\\/");
    if (separator == std::string::npos)
        return {};
    name.resize(separator + 1);
    return name;
}

int createOutputFile(const std::string& path)
{
    // Binary: the C library would otherwise turn every 10 byte into 13 10.
    return ::_open(
        path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool writeFileAt(int descriptor, std::uint64_t offset, std::span<const std::byte> bytes)
{
    if (::_lseeki64(descriptor, static_cast<__int64>(offset), SEEK_SET) < 0)
        return false;
    while (!bytes.empty()) {
        constexpr std::size_t largestWrite = 1u << 30;
        const int written
            = ::_write(descriptor, bytes.data(), static_cast<unsigned>(std::min(bytes.size(), largestWrite)));
        if (written == 0)
            errno = ENOSPC; // nothing written and no reason given: the disk is full
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool cutFile(int descriptor, std::uint64_t size)
{
    return ::_chsize_s(descriptor, static_cast<__int64>(size)) == 0;
}

void closeFile(int descriptor)
{
    ::_close(descriptor);
}

void removeFile(const std::string& path)
{
    ::_unlink(path.c_str());
}

} // namespace platform
