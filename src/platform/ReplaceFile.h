// Writing a whole file all or nothing: written beside its final name, then
// renamed over it.
#pragma once

#include <cstdint>
#include <filesystem>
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

} // namespace platform
