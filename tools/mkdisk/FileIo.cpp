// Whole-file reading.
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mkdisk {

bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    // With the error_code overload, a missing path gives false instead of throwing, and
    // directories are refused as well.
    if (!std::filesystem::is_regular_file(path, code)) {
        error = path.string() + ": not a readable file";
        return false;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    // The vector is cleared only once the file is open, so on the early failures the caller's
    // bytes are left untouched.
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    // fread returns 0 both at end of file and on error, and ferror below tells the two apart.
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

} // namespace mkdisk
