// Whole-file reading and all-or-nothing file writing for mkdisk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace mkdisk {

// Reads a whole regular file; false with `error` set when it cannot.
bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`,
// so `path` is either untouched or complete. False with `error` set on failure.
bool writeFileAtomically(
    const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);

} // namespace mkdisk
