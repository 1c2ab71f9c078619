// Compresses entry records on worker threads and writes them in order.
#include "resources/PackedDiskWriter.h"

#include "resources/ArchiveFormat.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace resources {
namespace {

    // It is written once at the stream's start through writeStream, so it counts toward every
    // packedOffset. Each record's own segment is raw deflate with no header.
    constexpr std::array<std::uint8_t, 2> zlibHeader
        = { 0x78, 0x9C }; // deflate, 32 KiB window, default level
    // A final, empty block with fixed codes: the stream's last block.
    constexpr std::array<std::uint8_t, 2> finalEmptyBlock = { 0x03, 0x00 };
    // The output grows by this much for each deflate call. A call that leaves room has taken all
    // its input and done its flush.
    constexpr std::size_t outputChunk = 256 * 1024;
    // avail_in is a zlib uInt, so inputs over 1 GiB are fed in pieces. Only the last piece carries
    // the flush that was asked for.
    constexpr std::size_t inputChunk = 1u << 30;

    // Deflates `input` with `flush` at its end, appending to `out`.
    bool deflateInto(
        z_stream& z, std::span<const std::uint8_t> input, int flush, std::vector<std::uint8_t>& out)
    {
        // The loop runs at least once, so an empty input still issues its flush. A record with no
        // data therefore still ends byte-aligned.
        do {
            const std::size_t piece = std::min(input.size(), inputChunk);
            const bool last = piece == input.size();
            z.next_in = const_cast<Bytef*>(input.data());
            z.avail_in = static_cast<uInt>(piece);
            input = input.subspan(piece);
            const int mode = last ? flush : Z_NO_FLUSH;
            do {
                const std::size_t at = out.size();
                out.resize(at + outputChunk);
                z.next_out = out.data() + at;
                z.avail_out = static_cast<uInt>(outputChunk);
                const int status = deflate(&z, mode);
                out.resize(out.size() - z.avail_out);
                if (status == Z_STREAM_ERROR)
                    return false;
            } while (z.avail_out == 0);
        } while (!input.empty());
        return true;
    }

    // One record deflated alone, ending with a full flush (byte-aligned, no
    // reference to what came before or comes after).
    bool deflateRecord(std::span<const std::uint8_t> head, std::span<const std::uint8_t> data,
        std::vector<std::uint8_t>& out)
    {
        z_stream z {};
        // Negative window bits select raw deflate. A fresh stream for each record means no
        // back-reference reaches another record. The zlib header and trailer come from begin and
        // finish.
        if (deflateInit2(&z, diskCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        const bool deflated
            = deflateInto(z, head, Z_NO_FLUSH, out) && deflateInto(z, data, Z_FULL_FLUSH, out);
        deflateEnd(&z);
        return deflated;
    }

    std::uint32_t adlerOf(std::uint32_t adler, std::span<const std::uint8_t> bytes)
    {
        // zlib answers a null buffer with the initial value, whatever `adler` is.
        if (bytes.empty())
            return adler;
        return static_cast<std::uint32_t>(adler32_z(adler, bytes.data(), bytes.size()));
    }

    // The Adler-32 of two byte runs one after the other, from each run's own
    // and the second run's length: the second run's sums start from the
    // first's. (zlib's adler32_combine64 is not declared on every system.)
    std::uint32_t combineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength)
    {
        // Adler-32 keeps A = 1 + the byte sum, and B = the sum of every A, both mod 65521.
        // Example: "a" gives A=B=98 and "b" gives A=B=99. Combined, A = 98+99-1 = 196 and B =
        // 98+99+1*97 = 294, which is what "ab" gives directly. Adding base-1, instead of taking
        // away 1, avoids underflow when an A is 0.
        constexpr std::uint64_t base = 65521;
        const std::uint64_t firstA = first & 0xFFFFu;
        const std::uint64_t firstB = first >> 16;
        const std::uint64_t secondA = second & 0xFFFFu;
        const std::uint64_t secondB = second >> 16;
        const std::uint64_t a = (firstA + secondA + base - 1) % base;
        const std::uint64_t b
            = (firstB + secondB + (secondLength % base) * ((firstA + base - 1) % base)) % base;
        return static_cast<std::uint32_t>((b << 16) | a);
    }
} // namespace

std::vector<std::uint8_t> entryRecordHead(std::string_view name, std::uint32_t size)
{
    // The head is the name, the end byte and the 4-byte little-endian size, so name.size()+5
    // bytes. This is the step recordsFollowOneAnother expects.
    std::vector<std::uint8_t> head(name.begin(), name.end());
    head.push_back(entryNameEnd);
    appendLe32(size, head);
    return head;
}

PackedDiskWriter::PackedDiskWriter(Output output, unsigned workers)
    : output_(std::move(output))
    , workerCount_(workers != 0 ? workers : std::max(1u, std::thread::hardware_concurrency()))
{
    for (unsigned i = 0; i < workerCount_; ++i)
        threads_.emplace_back([this] { work(); });
}

PackedDiskWriter::~PackedDiskWriter()
{
    {
        const std::lock_guard lock(mutex_);
        // Workers return only when stopping_ is set and the queue is empty. Jobs still queued are
        // therefore compressed before the joins finish.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void PackedDiskWriter::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();

        Segment segment;
        const auto size = static_cast<std::uint32_t>(job.data.size());
        const std::vector<std::uint8_t> head = entryRecordHead(job.name, size);
        const bool deflated = deflateRecord(head, job.data, segment.packed);
        // The record's Adler-32 starts from 1, its own value. writeSegment later joins it into
        // adler_ in order.
        segment.adler = adlerOf(adlerOf(1, head), job.data);
        segment.dataCrc = static_cast<std::uint32_t>(crc32_z(0, job.data.data(), job.data.size()));
        segment.unpackedSize = head.size() + job.data.size();
        segment.dataSize = size;
        segment.name = std::move(job.name);
        if (!deflated)
            segment.packed.clear(); // no record deflates to nothing: marks the failure
        job.data = {};

        lock.lock();
        // Segments are keyed by the job's index, so writeReady takes them in the order they were
        // added, whatever order they finish in.
        done_.emplace(job.index, std::move(segment));
        changed_.notify_all();
    }
}

bool PackedDiskWriter::fail(std::string message)
{
    if (!failed_)
        error_ = std::move(message);
    failed_ = true;
    return false;
}

bool PackedDiskWriter::writeStream(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> scrambled(bytes.begin(), bytes.end());
    // The piece's position in the stream, modulo 7, is passed along, so scrambling goes on from
    // where the previous piece ended.
    scrambleArchiveStream(scrambled, static_cast<std::size_t>(streamBytes_ % 7));
    streamBytes_ += bytes.size();
    // This is checked after counting and before writing. The same counter gives packedOffset and
    // packedLength, which are 32-bit.
    if (streamBytes_ > std::numeric_limits<std::uint32_t>::max())
        return fail("the packed disk would be larger than 4 GiB, beyond its 32-bit lengths");
    if (!output_(scrambled))
        return fail("cannot write the disk");
    return true;
}

bool PackedDiskWriter::writeSegment(const Segment& segment)
{
    if (segment.packed.empty())
        return fail("zlib could not compress " + segment.name);
    if (unpackedBytes_ + segment.unpackedSize > std::numeric_limits<std::uint32_t>::max())
        return fail("the unpacked disk would be larger than 4 GiB - 1 byte, beyond its 32-bit lengths");
    EntryTableRecord record;
    record.name = segment.name;
    // Offsets are taken before this segment is counted, so they point at its first byte.
    // packedOffset includes the 2-byte zlib header written by begin.
    record.recordOffset = static_cast<std::uint32_t>(unpackedBytes_);
    record.size = segment.dataSize;
    record.packedOffset = static_cast<std::uint32_t>(streamBytes_);
    record.packedSize = static_cast<std::uint32_t>(segment.packed.size());
    record.dataCrc = segment.dataCrc;
    if (!writeStream(segment.packed))
        return false;
    // The running Adler-32 of the whole unpacked archive is extended by this record's value, using
    // the record's unpacked length.
    adler_ = combineAdler32(adler_, segment.adler, segment.unpackedSize);
    unpackedBytes_ += segment.unpackedSize;
    table_.records.push_back(std::move(record));
    return true;
}

void PackedDiskWriter::writeReady(std::unique_lock<std::mutex>& lock)
{
    // Only segment written_ is looked for. A later segment that finished first waits in done_
    // until the ones before it are written.
    for (auto next = done_.find(written_); next != done_.end(); next = done_.find(written_)) {
        Segment segment = std::move(next->second);
        done_.erase(next);
        lock.unlock();
        // After a failure, segments are still taken and counted. This lets written_ reach queued_,
        // so finish stops waiting.
        if (!failed_)
            writeSegment(segment);
        segment = {};
        lock.lock();
        ++written_;
        changed_.notify_all();
    }
}

bool PackedDiskWriter::begin(std::uint16_t entryCount)
{
    // Eight zero bytes hold the place of the file header, whose lengths are known only at finish.
    // packEntries overwrites them.
    const std::array<std::uint8_t, 8> space {};
    if (!output_(space))
        return fail("cannot write the disk");
    if (!writeStream(zlibHeader))
        return false;
    std::vector<std::uint8_t> header(archiveMagicLine.begin(), archiveMagicLine.end());
    // The archive header is the magic line, archiveSpareBytes zeros and the 2-byte little-endian
    // entry count. It is deflated as a segment of its own, whose size the table records.
    header.insert(header.end(), archiveSpareBytes, 0);
    appendLe16(entryCount, header);
    std::vector<std::uint8_t> packed;
    if (!deflateRecord(header, {}, packed))
        return fail("zlib could not compress the archive header");
    table_.headerPackedSize = static_cast<std::uint32_t>(packed.size());
    adler_ = adlerOf(1, header);
    unpackedBytes_ = header.size();
    return writeStream(packed);
}

void PackedDiskWriter::waitForRoom()
{
    std::unique_lock lock(mutex_);
    waitForRoom(lock);
}

void PackedDiskWriter::waitForRoom(std::unique_lock<std::mutex>& lock)
{
    // Entries in hand (queued, compressing or waiting for their turn) stay
    // within the number of workers, which bounds the memory they take.
    for (;;) {
        writeReady(lock);
        // Example with 4 workers: the fifth add waits until the first entry has been written. A
        // failure ends the wait, so callers never wait on entries that will not come.
        if (queued_ - written_ < workerCount_ || failed_)
            return;
        changed_.wait(lock);
    }
}

bool PackedDiskWriter::add(std::string name, std::vector<std::uint8_t> data)
{
    // This is checked before the lock is taken. A refused entry sets the failure, so later adds
    // also return false.
    if (data.size() > maxEntrySize)
        return fail(name + ": larger than an entry can be (2 GiB)");
    std::unique_lock lock(mutex_);
    waitForRoom(lock);
    if (failed_)
        return false;
    jobs_.push_back({ queued_++, std::move(name), std::move(data) });
    changed_.notify_all();
    return true;
}

std::optional<std::array<std::uint8_t, 8>> PackedDiskWriter::finish()
{
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            writeReady(lock);
            if (written_ == queued_)
                break;
            changed_.wait(lock);
        }
    }
    // Each record ended with a full flush, not a final block, so this empty final block closes the
    // deflate data.
    if (failed_ || !writeStream(finalEmptyBlock))
        return std::nullopt;
    std::vector<std::uint8_t> trailer;
    // The zlib trailer is the Adler-32 of the unpacked archive, most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        trailer.push_back(static_cast<std::uint8_t>(adler_ >> shift));
    if (!writeStream(trailer))
        return std::nullopt;
    table_.packedLength = static_cast<std::uint32_t>(streamBytes_);
    table_.unpackedLength = static_cast<std::uint32_t>(unpackedBytes_);
    table_.streamAdler = adler_;
    // The table goes out through output_ directly, after the stream, so it is neither scrambled
    // nor counted in packedLength.
    if (!output_(encodeEntryTable(table_))) {
        fail("cannot write the disk");
        return std::nullopt;
    }
    std::array<std::uint8_t, 8> header {};
    std::vector<std::uint8_t> lengths;
    // The file header holds the packed length, then the unpacked length, each 32-bit
    // little-endian.
    appendLe32(table_.packedLength, lengths);
    appendLe32(table_.unpackedLength, lengths);
    std::copy(lengths.begin(), lengths.end(), header.begin());
    return header;
}

std::vector<std::uint8_t> packEntries(const std::vector<ArchiveEntry>& entries, unsigned workers)
{
    std::vector<std::uint8_t> disk;
    PackedDiskWriter writer(
        [&disk](std::span<const std::uint8_t> bytes) {
            disk.insert(disk.end(), bytes.begin(), bytes.end());
            return true;
        },
        workers);
    writer.begin(static_cast<std::uint16_t>(entries.size()));
    for (const ArchiveEntry& entry : entries)
        writer.add(entry.name, entry.data);
    const auto header = writer.finish();
    if (!header)
        return {};
    // The first 8 bytes written were the placeholder from begin, and these lengths replace them.
    std::copy(header->begin(), header->end(), disk.begin());
    return disk;
}

} // namespace resources
