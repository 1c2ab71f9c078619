// Folders and files as the portable code needs them, from each system's own
// calls (system/posix/, system/windows/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Creates the folder `path` (its parent must exist). True when it exists
// afterwards, made now or before.
bool makeFolder(const std::string& path);

// True when `path` names something that exists and is not a folder.
bool isFile(const std::string& path);

// The folder of the running program's file, on a system where programs keep
// their data beside them (Windows), ending in a separator; empty on a system
// with shared data folders (XDG), or when it cannot be found.
std::string programDataFolder();

// Files written at chosen offsets, with no buffer of their own: what was
// written is in the file when the call returns. Failures leave the reason in
// errno.

// Creates or truncates `path` for writing; a descriptor, or -1.
int createOutputFile(const std::string& path);
// Writes all of `bytes` at `offset`; false when not all could be written
// (errno ENOSPC when the system gave no reason).
bool writeFileAt(int descriptor, std::uint64_t offset, std::span<const std::byte> bytes);
// Cuts the file to `size` bytes; false on failure.
bool cutFile(int descriptor, std::uint64_t size);
void closeFile(int descriptor);
void removeFile(const std::string& path);

} // namespace platform
