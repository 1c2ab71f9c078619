// The mkdisk commands. Each takes the arguments after its command name,
// prints its own one-line errors to stderr and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace mkdisk {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

int packCommand(const std::vector<std::string>& arguments);
int listCommand(const std::vector<std::string>& arguments);
int unpackCommand(const std::vector<std::string>& arguments);
// Builds a disk from a manifest; every check runs before anything is written.
int buildCommand(const std::vector<std::string>& arguments);

} // namespace mkdisk
