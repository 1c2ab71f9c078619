// DataArchive: the packed resource archive "data.bin" and lookups of its
// entries by (loosely matched) name.
#pragma once

#include "resources/ArchiveUnpack.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

struct ArchiveEntry;

enum class ArchiveMode {
    plain = 1, // the file is the archive itself
    packed = 2, // the file is zlib-compressed and scrambled; unpacked into a temporary file
};

// Why open() failed. The archive writes no message itself except for
// WrongMagic, whose stdout line it prints (the caller then ends the process).
enum class ArchiveOpenResult {
    opened,
    cannotOpen, // the file does not exist or cannot be read, or no temporary file
    wrongMagic, // wrong magic line, or a packed file that does not unpack
};

enum class EntryNameRead {
    name, // a name was read; the stream stands after its terminator
    end, // 0xFF or the end of the file where a name byte was expected
};

// How a walk over every entry ended.
enum class EntryWalk {
    complete, // after N entries, at 0xFF or at the end of the file
    truncated, // an entry's size field or data runs past the end of the archive
};

// Owns one archive stream (the plain file or an anonymous temporary file).
// Used only by the window thread; every lookup moves the one stream position.
class DataArchive {
public:
    DataArchive() = default;
    ~DataArchive();
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

    // Opens `path` in the given mode and checks the magic line. On WrongMagic
    // the line "Farlo dansar visst i tanga!" has been printed to stdout and the
    // stream closed; the program then ends with status -1. A packed file that
    // does not unpack (bad stream, lengths beyond 256 MiB or beyond the file)
    // counts as a wrong magic line.
    ArchiveOpenResult open(const char* path, ArchiveMode mode);
    // The same for bytes already in memory (the packed file's or the archive's).
    ArchiveOpenResult openBytes(std::span<const std::uint8_t> bytes, ArchiveMode mode);

    // Positions the stream at the first entry.
    void rewindToEntries();
    // Reads one entry name at the stream position: at most 255 bytes, ended by
    // 0x0A or 0x00; a further byte of a longer name is consumed and dropped.
    EntryNameRead readEntryName(std::string& name);
    // Looks an entry up; when found sets `size` and returns the stream at the
    // entry's first data byte. Null (size untouched) when not found, or when
    // its data would run past the end of the archive.
    std::FILE* findEntry(std::string_view name, std::uint32_t& size);
    // Looks an entry up and returns a copy of its bytes; nullopt when not found.
    std::optional<std::vector<std::uint8_t>> readEntry(std::string_view name);
    // Every entry in archive order, as the lookups see them (at most N).
    EntryWalk readAllEntries(std::vector<ArchiveEntry>& entries);
    void close();

    bool isOpen() const { return stream_ != nullptr; }
    std::uint16_t entryCount() const { return entryCount_; }

private:
    ArchiveOpenResult adoptStream(std::FILE* stream);
    ArchiveOpenResult unpackToTemporaryFile(const PackedSource& source);
    // Reads the next name and size; false at the end of the entry list.
    enum class EntryStep { entry, end, truncated };
    EntryStep nextEntry(std::string& name, std::uint32_t& size);
    long remainingBytes();

    std::FILE* stream_ = nullptr;
    std::uint16_t entryCount_ = 0;
    long archiveSize_ = 0;
};

// The loose prefix rule of every lookup: R matches E when R is not longer than
// E and at each position of R the signed byte difference e − r is one of
// −64, −32, 0, 32, 64.
bool entryNameMatches(std::string_view requested, std::string_view entryName);

// The magic line the archive starts with (38 characters and a line feed).
inline constexpr std::string_view archiveMagicLine = "farlo / dwo dances in tanga at nights!\n";

} // namespace resources
