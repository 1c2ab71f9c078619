// The archive reader: opening (plain, packed whole, packed with an entry
// table), the magic test, the entry index and lookups.
#include "resources/DataArchive.h"

#include "platform/DiskFile.h"
#include "platform/MessageBox.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/ArchiveWriter.h"
#include "resources/ByteReader.h"
#include "resources/EntryTable.h"
#include "resources/PackedDiskWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace resources {

// Bytes read at any offset: a file, a temporary file or memory.
class RandomAccessBytes {
public:
    virtual ~RandomAccessBytes() = default;
    virtual std::uint64_t size() const = 0;
    // Fills `into` from `offset`; false when the bytes end first or cannot be read.
    virtual bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    // Tells unpackWhole to unpack into memory rather than into a temporary file.
    virtual bool inMemory() const { return false; }
};

namespace {

    // The magic test reads at most this many characters of the first line.
    constexpr std::size_t magicLineReadLimit = 40;
    // Written to standard output by refuseAsWrongMagic when printWrongMagic_ is set.
    constexpr std::string_view wrongMagicLine = "Farlo dansar visst i tanga!\n";
    constexpr std::size_t readPiece = 64 * 1024;

    class MemoryBytes final : public RandomAccessBytes {
    public:
        explicit MemoryBytes(std::vector<std::uint8_t> bytes)
            : bytes_(std::move(bytes))
        {
        }
        std::uint64_t size() const override { return bytes_.size(); }
        bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
        {
            // The bounds test subtracts instead of adding offset and length, so a huge offset
            // cannot wrap round and pass.
            if (offset > bytes_.size() || bytes_.size() - offset < into.size())
                return false;
            if (!into.empty())
                std::memcpy(into.data(), bytes_.data() + offset, into.size());
            return true;
        }
        bool inMemory() const override { return true; }

    private:
        std::vector<std::uint8_t> bytes_;
    };

    class FileBytes final : public RandomAccessBytes {
    public:
        explicit FileBytes(platform::ReadOnlyFile file)
            : file_(std::move(file))
        {
        }
        std::uint64_t size() const override { return file_.size(); }
        bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
        {
            // The same bounds test as for memory, checked before the file is touched.
            return offset <= file_.size() && file_.size() - offset >= into.size()
                && file_.readAt(offset, into);
        }

    private:
        platform::ReadOnlyFile file_;
    };

    // The anonymous temporary file a packed disk without a table is unpacked into.
    class TemporaryFileBytes final : public RandomAccessBytes {
    public:
        // Takes ownership of the stream and closes it on destruction; size is the count of bytes
        // written into it, not asked of the file.
        TemporaryFileBytes(std::FILE* file, std::uint64_t size)
            : file_(file)
            , size_(size)
        {
        }
        ~TemporaryFileBytes() override { std::fclose(file_); }
        TemporaryFileBytes(const TemporaryFileBytes&) = delete;
        TemporaryFileBytes& operator=(const TemporaryFileBytes&) = delete;
        std::uint64_t size() const override { return size_; }
        bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) override
        {
            if (offset > size_ || size_ - offset < into.size())
                return false;
            if (into.empty())
                return true;
            return platform::readStreamAt(file_, offset, into);
        }

    private:
        std::FILE* file_;
        std::uint64_t size_;
    };

    // Reads bytes one after another through a buffer.
    class ByteCursor {
    public:
        // offset_ is the position of the next byte to hand out, and buffer_[at_] is that byte
        // while the buffer is not used up.
        ByteCursor(RandomAccessBytes& bytes, std::uint64_t offset)
            : bytes_(bytes)
            , offset_(offset)
        {
        }
        // The next byte, or -1 at the end.
        int next()
        {
            // -1 comes both at the end of the bytes and when a refill cannot be read.
            if (at_ == buffer_.size() && !refill())
                return -1;
            ++offset_;
            return buffer_[at_++];
        }
        void skip(std::uint64_t count)
        {
            // Dropping the buffer makes the next call refill from the new position; a skip past
            // the end makes next() give -1.
            offset_ += count;
            buffer_.clear();
            at_ = 0;
        }
        std::uint64_t offset() const { return offset_; }

    private:
        bool refill()
        {
            if (offset_ >= bytes_.size())
                return false;
            // The buffer holds at most readPiece bytes and never reaches past the end.
            buffer_.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(readPiece, bytes_.size() - offset_)));
            at_ = 0;
            if (!bytes_.readAt(offset_, buffer_)) {
                buffer_.clear();
                return false;
            }
            return true;
        }

        RandomAccessBytes& bytes_;
        std::uint64_t offset_;
        std::vector<std::uint8_t> buffer_;
        std::size_t at_ = 0;
    };

    // Collects the first line through its newline, stopping early at the end of the bytes or after
    // 40 characters; a longer first line cannot then equal the 39-byte magic line.
    bool firstLineIsMagic(RandomAccessBytes& bytes)
    {
        ByteCursor cursor(bytes, 0);
        std::string line;
        while (line.size() < magicLineReadLimit) {
            const int byte = cursor.next();
            if (byte < 0)
                break;
            line.push_back(static_cast<char>(byte));
            if (byte == '\n')
                break;
        }
        return line == archiveMagicLine;
    }

    // Reads a little-endian field of `count` bytes; false when the bytes end first.
    bool readLittleEndian(ByteCursor& cursor, int count, std::uint32_t& value)
    {
        // Byte i is shifted left by 8 × i: the bytes 0x34 0x12 give 0x1234.
        value = 0;
        for (int i = 0; i < count; ++i) {
            const int byte = cursor.next();
            if (byte < 0)
                return false;
            value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        return true;
    }

    enum class NameRead { name, end };

    // One entry name: at most 255 bytes, ended by 0x0A or 0x00; a further byte
    // of a longer name is consumed and dropped. 0xFF, and the end of the bytes
    // (judged by its low 8 bits), end the entry list.
    NameRead readEntryName(ByteCursor& cursor, std::string& name)
    {
        name.clear();
        auto nextByte = [&cursor] { return static_cast<std::uint8_t>(cursor.next()); };
        std::uint8_t byte = nextByte();
        while (byte != entryNameEnd) {
            // 0x00 is tested before the length, and a name already 255 bytes long stops at
            // whatever byte comes next, which stays in byte.
            if (byte == entryNameEndAlternative || name.size() == maxEntryNameLength)
                break;
            if (byte == entryListEnd)
                return NameRead::end;
            name.push_back(static_cast<char>(byte));
            byte = nextByte();
        }
        // The byte that stopped the loop decides, so 0xFF right after a 255-byte name still ends
        // the list. For 'A' 'B' 0x0A the name is AB; for 'A' 'B' 0xFF the list ends and AB is
        // dropped.
        return byte == entryListEnd ? NameRead::end : NameRead::name;
    }

    // count is the declared entry count; entries may hold fewer, and truncated marks a walk
    // stopped by a size field or data running past the end.
    struct EntryList {
        std::uint16_t count = 0;
        std::vector<IndexedEntry> entries;
        bool truncated = false;
    };

    // The entries of an unpacked archive as a lookup that walks from the first
    // one sees them: at most N, up to 0xFF or the end, and up to the first entry
    // whose size field or data runs past the end.
    EntryList listEntries(RandomAccessBytes& archive)
    {
        EntryList list;
        // Starts just after the magic line and the spare bytes, at the 16-bit entry count.
        ByteCursor cursor(archive, archiveMagicLine.size() + archiveSpareBytes);
        std::uint32_t count = 0;
        // NOTE: an archive that ends inside the spare bytes or the count has no entries.
        list.count = readLittleEndian(cursor, 2, count) ? static_cast<std::uint16_t>(count) : 0;
        // A name read that meets 0xFF or the end of the bytes stops the walk without marking it
        // truncated.
        for (unsigned examined = 1; examined <= list.count; ++examined) {
            IndexedEntry entry;
            if (readEntryName(cursor, entry.name) == NameRead::end)
                break;
            if (!readLittleEndian(cursor, 4, entry.size)) {
                list.truncated = true;
                break;
            }
            // location is the byte offset of the entry's data in the unpacked archive.
            entry.location = cursor.offset();
            // The min keeps the subtraction from wrapping when the cursor has passed the end: in a
            // 100-byte archive with the cursor at 90, a size of 10 is complete and 11 is not.
            entry.complete = entry.size <= archive.size() - std::min(archive.size(), cursor.offset());
            list.entries.push_back(std::move(entry));
            // An incomplete entry stays in the list, so lookups still find it and readEntry
            // refuses it.
            if (!list.entries.back().complete) {
                list.truncated = true;
                break;
            }
            cursor.skip(list.entries.back().size);
        }
        return list;
    }

    // Entries read straight from the unpacked archive.
    class UnpackedSource final : public EntrySource {
    public:
        // Reads each entry's bytes straight from the archive at the stored location; nothing is
        // cached.
        explicit UnpackedSource(std::unique_ptr<RandomAccessBytes> archive)
            : archive_(std::move(archive))
        {
        }
        bool readEntryData(
            const IndexedEntry& entry, std::vector<std::uint8_t>& data, std::string& problem) override
        {
            data.resize(entry.size);
            if (archive_->readAt(entry.location, data))
                return true;
            problem = "cannot be read";
            return false;
        }

    private:
        std::unique_ptr<RandomAccessBytes> archive_;
    };

    class EntryListSource final : public EntrySource {
    public:
        // location is the entry's index into entries_; each read copies that entry's data and
        // never fails.
        explicit EntryListSource(std::vector<ArchiveEntry> entries)
            : entries_(std::move(entries))
        {
        }
        bool readEntryData(const IndexedEntry& entry, std::vector<std::uint8_t>& data, std::string&) override
        {
            data = entries_[entry.location].data;
            return true;
        }

    private:
        std::vector<ArchiveEntry> entries_;
    };

    // Inflates one raw deflate segment of the packed stream into `outputs`, one
    // after another; true when it gives exactly their bytes, no more, no fewer.
    bool inflateSegment(RandomAccessBytes& packed, std::uint64_t streamOffset, std::uint32_t packedSize,
        std::initializer_list<std::span<std::uint8_t>> outputs, std::string& problem)
    {
        // A segment begins inside the zlib stream, after its 2-byte header, so it is inflated raw
        // (negative window bits), with no zlib header or trailer expected.
        z_stream z {};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            problem = "no memory to inflate it";
            return false;
        }
        struct End {
            z_stream& z;
            ~End() { inflateEnd(&z); }
        } end { z };

        auto output = outputs.begin();
        std::size_t filled = 0;
        // Once every output is full, inflate writes into this single byte; any byte landing there
        // means the segment gives too much.
        std::uint8_t beyond = 0;
        // A packedSize of 0 makes an empty buffer and skips the loop, so only outputs that are all
        // empty succeed.
        std::vector<std::uint8_t> input(std::min<std::size_t>(packedSize, readPiece));
        std::uint64_t consumed = 0;
        int status = Z_OK;
        while (consumed < packedSize && status != Z_STREAM_END) {
            const auto piece
                = static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), packedSize - consumed));
            const std::span<std::uint8_t> in = std::span(input).first(piece);
            if (!packed.readAt(packedHeaderSize + streamOffset + consumed, in)) {
                problem = "cannot be read";
                return false;
            }
            // The key position is the stream offset mod 7: a segment at stream offset 2 reading
            // its second piece starts at (2 + 65536) mod 7 = 4.
            scrambleArchiveStream(in, static_cast<std::size_t>((streamOffset + consumed) % 7));
            consumed += piece;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(piece);
            while (z.avail_in > 0 && status != Z_STREAM_END) {
                // Moves past every full output, empty ones included, so inflate always writes into
                // the first output with room.
                while (output != outputs.end() && filled == output->size()) {
                    ++output;
                    filled = 0;
                }
                const bool spill = output == outputs.end();
                z.next_out = spill ? &beyond : output->data() + filled;
                z.avail_out
                    = spill ? 1 : static_cast<uInt>(std::min<std::size_t>(output->size() - filled, 1u << 30));
                const uInt room = z.avail_out;
                // Z_SYNC_FLUSH asks inflate to give out all it can; a segment need not reach
                // Z_STREAM_END, only the expected byte count.
                status = inflate(&z, Z_SYNC_FLUSH);
                const uInt made = room - z.avail_out;
                if (spill && made > 0) {
                    problem = "inflates to more bytes than it should";
                    return false;
                }
                filled += made;
                if (status != Z_OK && status != Z_STREAM_END) {
                    problem = "does not inflate";
                    return false;
                }
            }
        }
        // Once the input runs out, every output must be full; one with room left means fewer bytes
        // than expected.
        while (output != outputs.end() && filled == output->size()) {
            ++output;
            filled = 0;
        }
        if (output != outputs.end()) {
            problem = "inflates to fewer bytes than it should";
            return false;
        }
        return true;
    }

    // Entries inflated one at a time from a packed disk with an entry table.
    class PackedTableSource final : public EntrySource {
    public:
        // The location of each entry is the index of its record in records_.
        PackedTableSource(std::unique_ptr<RandomAccessBytes> packed, std::vector<EntryTableRecord> records)
            : packed_(std::move(packed))
            , records_(std::move(records))
        {
        }
        bool readEntryData(
            const IndexedEntry& entry, std::vector<std::uint8_t>& data, std::string& problem) override
        {
            const EntryTableRecord& record = records_[entry.location];
            // The segment inflates to the entry's head (name, end byte, 4-byte size, as
            // buildArchive writes them) followed by its data: a name ab gives a 7-byte head.
            const std::uint64_t headSize = record.name.size() + 5;
            // An entry table that declares more than the segment could inflate to
            // describes no stream that could exist: nothing is allocated for it.
            if (headSize + record.size > std::uint64_t { record.packedSize } * maxInflationRatio + 1024) {
                problem = "its size is more than its packed bytes can hold";
                return false;
            }
            // Reached only when head and data fit the limit above: for a packedSize of 10 they may
            // reach 10 × 1032 + 1024 = 11344 bytes.
            std::vector<std::uint8_t> head(headSize);
            data.resize(record.size);
            if (!inflateSegment(*packed_, record.packedOffset, record.packedSize, { head, data }, problem))
                return false;
            // The inflated head must equal the one rebuilt from the record, so a segment holding
            // another name or size is refused.
            if (head != entryRecordHead(record.name, record.size)) {
                problem = "its name or size differs from the disk's entry table";
                return false;
            }
            // crc32_z over the data, starting from 0, must equal the record's value.
            if (crc32_z(0, data.data(), data.size()) != record.dataCrc) {
                problem = "its check value differs";
                return false;
            }
            return true;
        }

    private:
        std::unique_ptr<RandomAccessBytes> packed_;
        std::vector<EntryTableRecord> records_;
    };

    void showDamage(std::string_view problem)
    {
        platform::showMessageBox(problem, "data.bin");
    }

    // The packed file's bytes, read from the start in order.
    PackedSource sourceOf(RandomAccessBytes& packed)
    {
        // Captures the bytes by reference, so they must outlive the source; a failed read gives 0
        // bytes, which the unpacking reports as a missing header or a truncated stream.
        return [&packed, read = std::uint64_t { 0 }](std::span<std::uint8_t> into) mutable {
            const auto count = static_cast<std::size_t>(
                std::min<std::uint64_t>(into.size(), packed.size() - std::min(packed.size(), read)));
            if (!packed.readAt(read, into.first(count)))
                return std::size_t { 0 };
            read += count;
            return count;
        };
    }

    // The whole packed disk unpacked into an anonymous temporary file (or into
    // memory when the packed bytes are there); null when it does not unpack or
    // its bytes cannot be stored.
    std::unique_ptr<RandomAccessBytes> unpackWhole(RandomAccessBytes& packed)
    {
        // Bytes already in memory are unpacked into memory; a file is unpacked into a temporary
        // file so the archive is never held whole.
        if (packed.inMemory()) {
            std::vector<std::uint8_t> archive;
            const UnpackResult result
                = unpackArchiveStream(sourceOf(packed), [&archive](std::span<const std::uint8_t> bytes) {
                      archive.insert(archive.end(), bytes.begin(), bytes.end());
                      return true;
                  });
            if (result != UnpackResult::unpacked)
                return nullptr;
            return std::make_unique<MemoryBytes>(std::move(archive));
        }
        // tmpfile gives a file the C library removes when it is closed, so closing it on every
        // path leaves nothing behind.
        std::FILE* file = std::tmpfile();
        if (file == nullptr)
            return nullptr;
        std::uint64_t written = 0;
        const UnpackResult result
            = unpackArchiveStream(sourceOf(packed), [file, &written](std::span<const std::uint8_t> bytes) {
                  written += bytes.size();
                  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
              });
        // Written bytes must be flushed before the stream is read back, and a flush error fails
        // the unpacking like a failed write.
        if (result != UnpackResult::unpacked || std::fflush(file) != 0) {
            std::fclose(file);
            return nullptr;
        }
        return std::make_unique<TemporaryFileBytes>(file, written);
    }

    // Keeps the low five bits of each byte, so 'A' (0x41), 'a' (0x61) and '!' (0x21) all fold to
    // 0x01: a coarse key grouping every name entryNameMatches could accept.
    std::string foldedName(std::string_view name)
    {
        std::string key(name);
        for (char& c : key)
            c = static_cast<char>(static_cast<std::uint8_t>(c) & 0x1F);
        return key;
    }

} // namespace

DataArchive::DataArchive()
    : damageReport_(showDamage)
{
}

DataArchive::~DataArchive()
{
    close();
}

ArchiveOpenResult DataArchive::open(const char* path, ArchiveMode mode)
{
    close();
    platform::ReadOnlyFile file;
    // On failure openProblem_ holds what file.open reported; on success it is cleared.
    if (file.open(path, openProblem_) != platform::FileOpenResult::opened)
        return ArchiveOpenResult::cannotOpen;
    openProblem_.clear();
    auto bytes = std::make_unique<FileBytes>(std::move(file));
    return mode == ArchiveMode::plain ? openUnpacked(std::move(bytes)) : openPacked(std::move(bytes));
}

ArchiveOpenResult DataArchive::openBytes(std::span<const std::uint8_t> bytes, ArchiveMode mode)
{
    close();
    // The bytes are copied, so the caller's span need not outlive the archive.
    auto memory = std::make_unique<MemoryBytes>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return mode == ArchiveMode::plain ? openUnpacked(std::move(memory)) : openPacked(std::move(memory));
}

ArchiveOpenResult DataArchive::openEntries(std::vector<ArchiveEntry> entries)
{
    std::vector<IndexedEntry> index;
    // Entries past 65535 are dropped here; location is each entry's index, as EntryListSource
    // expects.
    const std::size_t count = std::min(entries.size(), maxEntryCount);
    for (std::size_t i = 0; i < count; ++i)
        index.push_back({ entries[i].name, static_cast<std::uint32_t>(entries[i].data.size()), true, i });
    return openSource(std::move(index), std::make_unique<EntryListSource>(std::move(entries)));
}

ArchiveOpenResult DataArchive::openSource(
    std::vector<IndexedEntry> entries, std::unique_ptr<EntrySource> source)
{
    close();
    // The count must fit the 16-bit entryCount_, so extra entries are cut.
    if (entries.size() > maxEntryCount)
        entries.resize(maxEntryCount);
    entryCount_ = static_cast<std::uint16_t>(entries.size());
    adopt(std::move(entries), std::move(source), ArchiveBacking::entries);
    return ArchiveOpenResult::opened;
}

ArchiveOpenResult DataArchive::refuseAsWrongMagic()
{
    close();
    if (printWrongMagic_) {
        std::fwrite(wrongMagicLine.data(), 1, wrongMagicLine.size(), stdout);
        std::fflush(stdout);
    }
    return ArchiveOpenResult::wrongMagic;
}

ArchiveOpenResult DataArchive::openUnpacked(std::unique_ptr<RandomAccessBytes> archive)
{
    if (!firstLineIsMagic(*archive))
        return refuseAsWrongMagic();
    EntryList list = listEntries(*archive);
    // entryCount_ is the declared count, which can exceed the entries listed when the walk stopped
    // early.
    entryCount_ = list.count;
    walkTruncated_ = list.truncated;
    adopt(std::move(list.entries), std::make_unique<UnpackedSource>(std::move(archive)),
        ArchiveBacking::unpacked);
    return ArchiveOpenResult::opened;
}

ArchiveOpenResult DataArchive::openPacked(std::unique_ptr<RandomAccessBytes> packed)
{
    // openWithTable takes ownership of packed only when it opens; otherwise packed is left for the
    // whole-stream path.
    if (const auto result = openWithTable(packed))
        return *result;
    // No sound table: the stream is unpacked whole and decides alone. Bytes that
    // cannot be stored (a full disk, a file size limit) fail the unpacking too.
    std::unique_ptr<RandomAccessBytes> archive = unpackWhole(*packed);
    // The packed bytes are released before the unpacked archive is opened; a stream that does not
    // unpack is reported as wrong magic.
    packed.reset();
    if (archive == nullptr)
        return refuseAsWrongMagic();
    return openUnpacked(std::move(archive));
}

std::optional<ArchiveOpenResult> DataArchive::openWithTable(std::unique_ptr<RandomAccessBytes>& packed)
{
    std::array<std::uint8_t, packedHeaderSize> header {};
    if (!packed->readAt(0, header))
        return std::nullopt;
    const std::uint32_t packedLength = readU32LittleEndianAt(header, 0);
    // The entry table occupies the bytes after the packed stream, from tableStart to the end of
    // the file.
    const std::uint64_t tableStart = packedHeaderSize + std::uint64_t { packedLength };
    // The largest table: 65535 entries with 255-byte names.
    constexpr std::uint64_t largestTable = 64 + maxEntryCount * (maxEntryNameLength + 24);
    // 6 bytes are the least a zlib stream can have (2-byte header, 4-byte check value); a table
    // over 64 + 65535 × 279 = 18284329 bytes is not read.
    if (packedLength < 6 || tableStart >= packed->size() || packed->size() - tableStart > largestTable)
        return std::nullopt;
    std::vector<std::uint8_t> tableBytes(static_cast<std::size_t>(packed->size() - tableStart));
    if (!packed->readAt(tableStart, tableBytes))
        return std::nullopt;
    std::optional<EntryTable> table = decodeEntryTable(tableBytes);
    if (!table || table->packedLength != packedLength
        || table->unpackedLength != readU32LittleEndianAt(header, 4))
        return std::nullopt;

    // The table against the stream: the zlib header, the Adler-32 at the
    // stream's end, and the archive header with its entry count.
    std::array<std::uint8_t, 2> zlibHeader {};
    std::array<std::uint8_t, 4> trailer {};
    if (!packed->readAt(packedHeaderSize, zlibHeader) || !packed->readAt(tableStart - 4, trailer))
        return std::nullopt;
    // The zlib header is at stream offset 0 and the Adler-32 in the last 4 stream bytes, so each
    // is unscrambled at its own key position.
    scrambleArchiveStream(zlibHeader, 0);
    scrambleArchiveStream(trailer, (packedLength - 4) % 7);
    const unsigned check = zlibHeader[0] * 256u + zlibHeader[1];
    const std::uint32_t adler = std::uint32_t { trailer[0] } << 24 | std::uint32_t { trailer[1] } << 16
        | std::uint32_t { trailer[2] } << 8 | trailer[3];
    // The zlib header must name method 8 (deflate), a window code of at most 7 and no preset
    // dictionary, and form a multiple of 31, as 0x78 0xDA gives 30938 = 31 × 998; the Adler-32,
    // high byte first, must equal the table's.
    if ((zlibHeader[0] & 0x0F) != Z_DEFLATED || (zlibHeader[0] >> 4) > 7 || (zlibHeader[1] & 0x20) != 0
        || check % 31 != 0 || adler != table->streamAdler)
        return std::nullopt;
    std::array<std::uint8_t, archiveHeaderSize> archiveHeader {};
    std::string problem;
    // The first segment starts right after the 2-byte zlib header and must inflate to exactly the
    // 43-byte archive header.
    if (!inflateSegment(*packed, 2, table->headerPackedSize, { archiveHeader }, problem))
        return std::nullopt;
    const std::string_view magic(
        reinterpret_cast<const char*>(archiveHeader.data()), archiveMagicLine.size());
    // The count follows the 39-byte magic line and 2 spare bytes, low byte first.
    const std::uint16_t count = static_cast<std::uint16_t>(archiveHeader[41] | archiveHeader[42] << 8);
    if (magic != archiveMagicLine || count != table->records.size())
        return std::nullopt;

    std::vector<IndexedEntry> entries;
    entries.reserve(table->records.size());
    for (std::size_t i = 0; i < table->records.size(); ++i)
        entries.push_back({ table->records[i].name, table->records[i].size, true, i });
    entryCount_ = count;
    // packed moves into the source here, which is why openWithTable takes it by reference.
    adopt(std::move(entries),
        std::make_unique<PackedTableSource>(std::move(packed), std::move(table->records)),
        ArchiveBacking::entryTable);
    return ArchiveOpenResult::opened;
}

// keys_ pairs each folded name with its entry index, sorted so lookUp can binary-search it.
void DataArchive::adopt(
    std::vector<IndexedEntry> entries, std::unique_ptr<EntrySource> source, ArchiveBacking backing)
{
    entries_ = std::move(entries);
    source_ = std::move(source);
    backing_ = backing;
    keys_.clear();
    keys_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        keys_.emplace_back(foldedName(entries_[i].name), static_cast<std::uint32_t>(i));
    std::sort(keys_.begin(), keys_.end());
}

const IndexedEntry* DataArchive::lookUp(std::string_view name) const
{
    // Every loose match keeps each byte's low five bits, so the entries a request
    // can match are those whose folded names start with the request's.
    const std::string key = foldedName(name);
    // lower_bound with index 0 lands on the first key not below the folded request; the scan
    // covers every key it prefixes and keeps the lowest index whose name really matches, so the
    // earliest entry wins. An empty request prefixes every key and gives the first entry.
    auto candidate = std::lower_bound(keys_.begin(), keys_.end(), std::pair { key, std::uint32_t { 0 } });
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
    for (; candidate != keys_.end() && std::string_view(candidate->first).starts_with(key); ++candidate)
        if (candidate->second < first && entryNameMatches(name, entries_[candidate->second].name))
            first = candidate->second;
    return first < entries_.size() ? &entries_[first] : nullptr;
}

bool DataArchive::readFound(const IndexedEntry& entry, std::vector<std::uint8_t>& data)
{
    std::string problem;
    if (source_->readEntryData(entry, data, problem))
        return true;
    data.clear();
    entryProblem_ = entry.name + ": damaged on the disk: " + problem;
    // reportedDamage_ lets each damaged name be reported once until close; with a null report the
    // problem is only kept in entryProblem_.
    if (reportedDamage_.insert(entry.name).second && damageReport_ != nullptr)
        damageReport_(entryProblem_);
    return false;
}

std::FILE* DataArchive::findEntry(std::string_view name, std::uint32_t& size)
{
    if (foundStream_ != nullptr)
        std::fclose(foundStream_);
    foundStream_ = nullptr;
    auto data = readEntry(name);
    if (!data)
        return nullptr;
    found_ = std::move(*data);
    foundStream_ = platform::openMemoryStream(found_);
    if (foundStream_ != nullptr)
        size = static_cast<std::uint32_t>(found_.size());
    return foundStream_;
}

std::optional<std::vector<std::uint8_t>> DataArchive::readEntry(std::string_view name)
{
    entryProblem_.clear();
    if (!isOpen())
        return std::nullopt;
    const IndexedEntry* entry = lookUp(name);
    // A size beyond the archive's end would have the caller read or allocate
    // for bytes that do not exist: the entry counts as missing.
    if (entry == nullptr || !entry->complete)
        return std::nullopt;
    std::vector<std::uint8_t> data;
    if (!readFound(*entry, data))
        return std::nullopt;
    return data;
}

EntryWalk DataArchive::readAllEntries(std::vector<ArchiveEntry>& entries)
{
    entries.clear();
    for (const IndexedEntry& entry : entries_) {
        ArchiveEntry copy { entry.name, {} };
        // Stops at the first incomplete or unreadable entry; entries then holds only those before
        // it.
        if (!entry.complete || !readFound(entry, copy.data))
            return EntryWalk::truncated;
        entries.push_back(std::move(copy));
    }
    // With every listed entry read, the walk still counts as truncated if the listing stopped at a
    // size or data past the end.
    return walkTruncated_ ? EntryWalk::truncated : EntryWalk::complete;
}

void DataArchive::close()
{
    if (foundStream_ != nullptr)
        std::fclose(foundStream_);
    foundStream_ = nullptr;
    found_ = {};
    entries_.clear();
    keys_.clear();
    source_.reset();
    backing_ = ArchiveBacking::none;
    entryCount_ = 0;
    walkTruncated_ = false;
    entryProblem_.clear();
    reportedDamage_.clear();
}

bool entryNameMatches(std::string_view requested, std::string_view entryName)
{
    if (requested.size() > entryName.size())
        return false;
    for (std::size_t k = 0; k < requested.size(); ++k) {
        // requested must match a prefix of entryName, each byte pair taken as signed chars and
        // differing by 0, ±32 or ±64: entry 'A' (65) against request 'a' (97) gives -32 and
        // matches, but 0x81 against 0x01 gives -128 and fails though both fold to 0x01.
        const int difference = static_cast<int>(static_cast<std::int8_t>(entryName[k]))
            - static_cast<int>(static_cast<std::int8_t>(requested[k]));
        if (difference != -64 && difference != -32 && difference != 0 && difference != 32 && difference != 64)
            return false;
    }
    return true;
}

} // namespace resources
