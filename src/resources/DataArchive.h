// DataArchive: the packed resource archive "data.bin" and lookups of its
// entries by (loosely matched) name.
#pragma once

#include "resources/ArchiveUnpack.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

struct ArchiveEntry;
class RandomAccessBytes;

enum class ArchiveMode {
    plain = 1, // the file is the archive itself
    packed = 2, // the file is zlib-compressed and scrambled
};

// Why open() failed. The archive writes no message itself except for
// WrongMagic, whose stdout line it prints (the caller then ends the process).
enum class ArchiveOpenResult {
    opened,
    cannotOpen, // the file does not exist, is not a regular file or cannot be read
    wrongMagic, // wrong magic line, or a packed file that does not unpack
};

// How a walk over every entry ended.
enum class EntryWalk {
    complete, // after N entries, at 0xFF or at the end of the file
    truncated, // an entry's size field or data runs past the end of the archive
};

// How the open archive reaches its entries' bytes.
enum class ArchiveBacking {
    none, // not open
    unpacked, // the unpacked archive: the plain file, bytes in memory, or a packed disk unpacked whole
    entryTable, // a packed disk with a sound entry table: each entry inflated when it is read
    entries, // entries given one by one (openEntries, openSource)
};

// One entry as the lookups see it, in archive order.
struct IndexedEntry {
    std::string name;
    std::uint32_t size = 0;
    // False when its data would run past the archive's end: a lookup that
    // finds it first finds nothing.
    bool complete = true;
    // Where its source finds its bytes; each source gives it its own meaning.
    std::uint64_t location = 0;
};

// Gives the bytes of the entries of one archive.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    // Fills `data` with the entry's bytes; false with `problem` set (a short
    // English reason) when they cannot be read or fail their check.
    virtual bool readEntryData(
        const IndexedEntry& entry, std::vector<std::uint8_t>& data, std::string& problem)
        = 0;
};

// Owns one open archive: the list of its entries, read once when it is
// opened, and the source of their bytes. Lookups go through an index of the
// names, so they cost the same for the first entry and the last. Used only
// by the window thread.
class DataArchive {
public:
    DataArchive();
    ~DataArchive();
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

    // Opens `path` in the given mode and checks the magic line. On WrongMagic
    // the line "Farlo dansar visst i tanga!" has been printed to stdout and the
    // archive closed; the program then ends with status -1. A packed file that
    // does not unpack (bad stream, lengths beyond the file, unpacked bytes that
    // cannot be stored) counts as a wrong magic line. A packed disk with a sound
    // entry table is not unpacked: its entries are inflated one at a time when
    // they are read. Anything but a regular file is refused before it is opened
    // (cannotOpen); openProblem() then holds the system's reason.
    ArchiveOpenResult open(const char* path, ArchiveMode mode);
    // The same for bytes already in memory (the packed file's or the archive's).
    ArchiveOpenResult openBytes(std::span<const std::uint8_t> bytes, ArchiveMode mode);
    // An archive of the given entries, in this order, as if packed by the writer.
    ArchiveOpenResult openEntries(std::vector<ArchiveEntry> entries);
    // An archive whose entries' bytes come from `source`.
    ArchiveOpenResult openSource(std::vector<IndexedEntry> entries, std::unique_ptr<EntrySource> source);

    // Looks an entry up; when found sets `size` and returns a stream holding
    // the entry's data, valid until the next lookup. Null (size untouched)
    // when not found, when its data would run past the end of the archive, or
    // when its bytes fail their check.
    std::FILE* findEntry(std::string_view name, std::uint32_t& size);
    // Looks an entry up and returns a copy of its bytes; nullopt when not found
    // or damaged (entryProblem() then says which).
    std::optional<std::vector<std::uint8_t>> readEntry(std::string_view name);
    // Every entry in archive order, as the lookups see them (at most N).
    EntryWalk readAllEntries(std::vector<ArchiveEntry>& entries);
    void close();

    bool isOpen() const { return backing_ != ArchiveBacking::none; }
    ArchiveBacking backing() const { return backing_; }
    std::uint16_t entryCount() const { return entryCount_; }
    // The entries as the lookups see them.
    const std::vector<IndexedEntry>& entries() const { return entries_; }
    // The first entry in archive order that the loose rule matches, or null.
    const IndexedEntry* lookUp(std::string_view name) const;
    // Why the last lookup found nothing although the name is there ("NAME:
    // damaged on the disk: why"), or empty.
    const std::string& entryProblem() const { return entryProblem_; }
    // Why the last open() could not open the file (the system's words), or empty.
    const std::string& openProblem() const { return openProblem_; }

    // Called once for each entry found damaged, with entryProblem()'s text. By
    // default a message box shows it.
    using DamageReport = void (*)(std::string_view problem);
    void setDamageReport(DamageReport report) { damageReport_ = report; }
    // Tools that report a wrong magic line in words of their own turn the
    // program's stdout line off.
    void printWrongMagicLine(bool print) { printWrongMagic_ = print; }

private:
    ArchiveOpenResult openUnpacked(std::unique_ptr<RandomAccessBytes> archive);
    ArchiveOpenResult openPacked(std::unique_ptr<RandomAccessBytes> packed);
    // The archive through the packed disk's entry table; nullopt when it has
    // none or it is not sound (`packed` is then still there).
    std::optional<ArchiveOpenResult> openWithTable(std::unique_ptr<RandomAccessBytes>& packed);
    ArchiveOpenResult refuseAsWrongMagic();
    void adopt(
        std::vector<IndexedEntry> entries, std::unique_ptr<EntrySource> source, ArchiveBacking backing);
    bool readFound(const IndexedEntry& entry, std::vector<std::uint8_t>& data);

    std::vector<IndexedEntry> entries_;
    // Each entry's folded name (every byte's low five bits, which every loose
    // match keeps) with its position, sorted: the candidates for a request are
    // the run of keys that start with its folded form.
    std::vector<std::pair<std::string, std::uint32_t>> keys_;
    std::unique_ptr<EntrySource> source_;
    ArchiveBacking backing_ = ArchiveBacking::none;
    std::uint16_t entryCount_ = 0;
    bool walkTruncated_ = false; // the entry list ended inside an entry
    std::vector<std::uint8_t> found_;
    std::FILE* foundStream_ = nullptr;
    std::string entryProblem_;
    std::string openProblem_;
    std::set<std::string> reportedDamage_;
    DamageReport damageReport_;
    bool printWrongMagic_ = true;
};

// The loose prefix rule of every lookup: R matches E when R is not longer than
// E and at each position of R the signed byte difference e − r is one of
// −64, −32, 0, 32, 64.
bool entryNameMatches(std::string_view requested, std::string_view entryName);

// The magic line the archive starts with (38 characters and a line feed).
inline constexpr std::string_view archiveMagicLine = "farlo / dwo dances in tanga at nights!\n";

} // namespace resources
