// Writing a whole file all or nothing: a temporary file in the same folder,
// moved over the name in one step.
#include "platform/ReplaceFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

    // The system's text for its last error, without the line break it ends with.
    std::string lastErrorText()
    {
        // Read first, before any other call can replace the last error.
        const DWORD code = GetLastError();
        char text[256] = {};
        // Language 0 lets the system choose; the length FormatMessageA returns, 0 on failure,
        // bounds the text to the 256-byte buffer.
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, text, sizeof text, nullptr);
        std::string message(text, length);
        while (
            !message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
        // With no text, the bare number is shown instead, e.g. "error 5".
        if (message.empty()) {
            char number[32];
            std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
            message = number;
        }
        return message;
    }

    // WriteFile takes a DWORD count, so each call writes at most 2^30 bytes; a call that writes 0
    // bytes ends in failure rather than looping on.
    bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes)
    {
        std::size_t written = 0;
        while (written < bytes.size()) {
            constexpr std::size_t largestWrite = 1u << 30;
            const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - written, largestWrite));
            DWORD done = 0;
            if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0)
                return false;
            written += done;
        }
        return true;
    }

} // namespace

bool PartialFile::append(std::span<const std::uint8_t> bytes)
{
    // A zero move from FILE_END puts the pointer at the current end, so appends follow whatever
    // writeAt wrote, even beyond earlier appends.
    LARGE_INTEGER end {};
    return SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), end, nullptr, FILE_END)
        && writeAll(reinterpret_cast<HANDLE>(handle_), bytes);
}

bool PartialFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    LARGE_INTEGER position {};
    position.QuadPart = static_cast<LONGLONG>(offset);
    // Leaves the pointer after the written bytes; append moves it to the end again anyway.
    return SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), position, nullptr, FILE_BEGIN)
        && writeAll(reinterpret_cast<HANDLE>(handle_), bytes);
}

bool replaceFileWith(const std::filesystem::path& path, const std::function<bool(PartialFile& file)>& write,
    std::string& error)
{
    const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
    // GetTempFileNameA makes an empty file of a short unique name ("prtXXXX.tmp").
    char temporary[MAX_PATH + 16] = {};
    // Unique number 0 makes the system choose the name and create the empty file, so every later
    // failure has to delete it.
    if (GetTempFileNameA(directory.c_str(), "prt", 0, temporary) == 0) {
        error = path.string() + ": cannot create a file beside it: " + lastErrorText();
        return false;
    }
    // Opened again for writing, unshared; TRUNCATE_EXISTING only opens the file GetTempFileNameA
    // has made.
    const HANDLE file = CreateFileA(
        temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = path.string() + ": cannot write: " + lastErrorText();
        DeleteFileA(temporary);
        return false;
    }
    PartialFile partial(reinterpret_cast<std::intptr_t>(file));
    error.clear();
    const bool complete = write(partial);
    // The writer's error text is taken before CloseHandle can overwrite the last error.
    std::string why = complete ? std::string() : lastErrorText();
    const bool closed = CloseHandle(file) != 0;
    // MOVEFILE_REPLACE_EXISTING puts the temporary over the target in one step;
    // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
    if (complete && closed
        && MoveFileExA(temporary, path.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A writer that succeeded leaves the close or the move as the failure, whose last error is
    // read here.
    if (why.empty())
        why = lastErrorText();
    if (error.empty())
        error = path.string() + ": cannot write: " + why;
    // Every failure ends here, leaving the target as it was.
    DeleteFileA(temporary);
    return false;
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    return replaceFileWith(
        path, [bytes](PartialFile& file) { return file.append(bytes); }, error);
}

} // namespace platform
