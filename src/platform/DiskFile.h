// Reading the disk file: opening only regular files (so opening never blocks
// on a FIFO or a device), reads at an offset, and a read-only stream over
// bytes in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

enum class FileOpenResult {
    opened,
    missing, // no such file
    notRegular, // a folder, FIFO, device or socket: refused before it is opened
    unreadable, // it exists but cannot be read (permissions, say)
};

// A regular file open for reading at any offset.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens `path` for reading when it is a regular file. On failure `reason`
    // holds the system's words for it ("Permission denied", "not a regular file").
    FileOpenResult open(const std::string& path, std::string& reason);
    bool isOpen() const { return descriptor_ >= 0; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Fills `into` from `offset`; false when the file ends first or a read fails.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    void close();

private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// A read-only standard stream over `bytes`, which must outlive it (an empty
// span gives a stream at its end). Null when none can be made.
std::FILE* openMemoryStream(std::span<const std::uint8_t> bytes);

// Fills `into` from `offset` of a standard stream open for reading (64-bit
// offsets); false when the stream ends first or cannot be read.
bool readStreamAt(std::FILE* stream, std::uint64_t offset, std::span<std::uint8_t> into);

// A write beyond the file size limit (ulimit -f) then fails with an error the
// program reports, instead of the signal ending the process.
void ignoreFileSizeLimitSignal();

} // namespace platform
