// Writing a whole file all or nothing: written beside its final name, then
// renamed over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace platform {

// Writes `bytes` to a new file in the folder of `path` and renames it over
// `path`, so `path` is either untouched or complete, with the usual
// permissions (rw-r--r-- where files have them). The new file has a short
// name of its own (".partial.XXXXXX", or "prtXXXX.tmp" on Windows): `path`'s
// name may already be as long as the file system allows (255 bytes), so
// nothing can be added to it. False with `error` set
// ("PATH: why") on failure; nothing is left behind then.
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

// The file being written by replaceFileWith.
class PartialFile {
public:
    // The system's handle of the open file (a descriptor or a HANDLE).
    explicit PartialFile(std::intptr_t handle)
        : handle_(handle)
    {
    }
    // Adds bytes at the end; false when they cannot be written.
    bool append(std::span<const std::uint8_t> bytes);
    // Writes over bytes already written, from `offset`.
    bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

private:
    std::intptr_t handle_;
};

// The same for a file written piece by piece: `write` fills the new file and
// returns false (with `error` set) to leave nothing behind; a failed append
// does as much.
bool replaceFileWith(const std::filesystem::path& path, const std::function<bool(PartialFile& file)>& write,
    std::string& error);

} // namespace platform
