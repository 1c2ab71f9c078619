// Writing a packed disk entry by entry, with the entry table after its stream.
// Each entry's record (name, size, data) is deflated on its own and ends with
// a full flush, so inflation can start again at every record; the pieces
// joined still make one zlib stream that unpacks whole as any other disk.
// Records are compressed on several threads; the bytes written are the same
// whatever their number.
#pragma once

#include "resources/EntryTable.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace resources {

struct ArchiveEntry;

// The compression level of disks: zlib's default. The best level makes disks
// of modules less than 1 % smaller in about twice the time.
inline constexpr int diskCompressionLevel = 6;

class PackedDiskWriter {
public:
    // Takes the disk file's next bytes, in order; false when they cannot be stored.
    using Output = std::function<bool(std::span<const std::uint8_t> bytes)>;

    // `workers` 0: one per processor.
    explicit PackedDiskWriter(Output output, unsigned workers = 0);
    ~PackedDiskWriter();
    PackedDiskWriter(const PackedDiskWriter&) = delete;
    PackedDiskWriter& operator=(const PackedDiskWriter&) = delete;

    // Writes the space for the file header, then the archive header with the
    // entry count. Once, before the first entry.
    bool begin(std::uint16_t entryCount);
    // Waits until the workers can take one more entry, so that the caller
    // reads its data only then.
    void waitForRoom();
    // Hands one entry over; waits while as many entries as there are workers
    // are being compressed or wait to be written. False once writing failed.
    bool add(std::string name, std::vector<std::uint8_t> data);
    // Writes what is left, the stream's end and the entry table, and returns the
    // 8 bytes that belong at the file's start (the header's lengths); nullopt
    // on failure (see error()).
    std::optional<std::array<std::uint8_t, 8>> finish();
    const std::string& error() const { return error_; }
    unsigned workers() const { return workerCount_; }

private:
    struct Job {
        std::size_t index = 0;
        std::string name;
        std::vector<std::uint8_t> data;
    };
    struct Segment {
        std::vector<std::uint8_t> packed;
        std::uint32_t adler = 1; // of the record's unpacked bytes
        std::uint64_t unpackedSize = 0;
        std::uint32_t dataCrc = 0;
        std::string name;
        std::uint32_t dataSize = 0;
    };

    void work();
    void waitForRoom(std::unique_lock<std::mutex>& lock);
    // Writes the finished segments that are next in order; `lock` is held on
    // entry and exit, released while writing.
    void writeReady(std::unique_lock<std::mutex>& lock);
    bool writeStream(std::span<const std::uint8_t> bytes);
    bool writeSegment(const Segment& segment);
    bool fail(std::string message);

    Output output_;
    unsigned workerCount_ = 1;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::map<std::size_t, Segment> done_;
    std::size_t queued_ = 0; // entries handed over
    std::size_t written_ = 0; // entries written, in order
    bool stopping_ = false;

    std::uint64_t streamBytes_ = 0; // of the zlib stream, written so far
    std::uint64_t unpackedBytes_ = 0; // of the archive, so far
    std::uint32_t adler_ = 1;
    EntryTable table_;
    std::string error_;
    bool failed_ = false;
};

// A whole packed disk with its entry table, in memory.
std::vector<std::uint8_t> packEntries(const std::vector<ArchiveEntry>& entries, unsigned workers = 1);

// The record that precedes an entry's data: its name, the line feed and its size.
std::vector<std::uint8_t> entryRecordHead(std::string_view name, std::uint32_t size);

} // namespace resources
