// Whole-file reading for mkdisk (writing: platform::replaceFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdisk {

// Reads a whole regular file; false with `error` set when it cannot.
bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace mkdisk
