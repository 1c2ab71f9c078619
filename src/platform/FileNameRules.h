// Which names the file system of the program's system takes for a file.
#pragma once

#include <cstddef>

namespace platform {

enum class FileNameRules {
    // Any byte but "/" and the zero byte.
    posix,
    // Also none of \ : * ? " < > | or the control bytes 1-31, no dot or blank
    // at the end, and no device name (CON, PRN, AUX, NUL, COM1-COM9,
    // LPT1-LPT9) before the first dot, whatever its case.
    windows,
};

// The longest file name both systems take, in bytes (one byte is one
// character in the program's Windows-1252 texts, and at most one character in
// UTF-8).
inline constexpr std::size_t maxFileNameBytes = 255;

// The rules of the system the program runs on.
FileNameRules systemFileNameRules();

} // namespace platform
