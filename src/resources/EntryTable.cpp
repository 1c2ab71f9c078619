// Writing and checking the entry table.
#include "resources/EntryTable.h"

#include "resources/ArchiveFormat.h"

#include <zlib.h>

#include <algorithm>

namespace resources {
namespace {

    constexpr std::size_t fixedPartSize = 8 + 5 * 4; // tag, four lengths, count
    constexpr std::size_t recordFixedSize = 1 + 5 * 4;
    constexpr std::size_t zlibHeaderSize = 2;
    constexpr std::size_t zlibTrailerSize = 4;

    std::uint32_t crcOf(std::span<const std::uint8_t> bytes)
    {
        return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
    }

    // Reads little-endian fields in order; every read is checked against the end.
    class FieldReader {
    public:
        explicit FieldReader(std::span<const std::uint8_t> bytes)
            : bytes_(bytes)
        {
        }
        bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
        std::uint8_t u8() { return bytes_[at_++]; }
        std::uint32_t le32()
        {
            const std::uint32_t value = readLe32(bytes_.data() + at_);
            at_ += 4;
            return value;
        }
        std::string text(std::size_t count)
        {
            std::string value(reinterpret_cast<const char*>(bytes_.data() + at_), count);
            at_ += count;
            return value;
        }
        bool atEnd() const { return at_ == bytes_.size(); }

    private:
        std::span<const std::uint8_t> bytes_;
        std::size_t at_ = 0;
    };

    bool nameCanBeStored(std::string_view name)
    {
        return std::none_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<std::uint8_t>(c);
            return byte == entryNameEnd || byte == entryNameEndAlternative || byte == entryListEnd;
        });
    }

    // The records tile the archive after its header and the stream after the
    // header's segment, in order.
    bool recordsFollowOneAnother(const EntryTable& table)
    {
        std::uint64_t unpacked = archiveHeaderSize;
        std::uint64_t packed = zlibHeaderSize + std::uint64_t { table.headerPackedSize };
        for (const EntryTableRecord& record : table.records) {
            if (record.recordOffset != unpacked || record.packedOffset != packed
                || record.size > maxEntrySize)
                return false;
            unpacked += record.name.size() + 5 + record.size;
            packed += record.packedSize;
        }
        return unpacked == table.unpackedLength && packed + zlibTrailerSize <= table.packedLength;
    }

} // namespace

std::vector<std::uint8_t> encodeEntryTable(const EntryTable& table)
{
    std::vector<std::uint8_t> bytes(entryTableTag.begin(), entryTableTag.end());
    for (const std::uint32_t value : { table.packedLength, table.unpackedLength, table.streamAdler,
             table.headerPackedSize, static_cast<std::uint32_t>(table.records.size()) })
        appendLe32(value, bytes);
    for (const EntryTableRecord& record : table.records) {
        bytes.push_back(static_cast<std::uint8_t>(record.name.size()));
        bytes.insert(bytes.end(), record.name.begin(), record.name.end());
        for (const std::uint32_t value :
            { record.recordOffset, record.size, record.packedOffset, record.packedSize, record.dataCrc })
            appendLe32(value, bytes);
    }
    appendLe32(crcOf(bytes), bytes);
    return bytes;
}

std::optional<EntryTable> decodeEntryTable(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < fixedPartSize + 4
        || !std::equal(entryTableTag.begin(), entryTableTag.end(), bytes.begin()))
        return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    if (crcOf(body) != readLe32(bytes.data() + body.size()))
        return std::nullopt;
    FieldReader reader(body.subspan(entryTableTag.size()));
    EntryTable table;
    table.packedLength = reader.le32();
    table.unpackedLength = reader.le32();
    table.streamAdler = reader.le32();
    table.headerPackedSize = reader.le32();
    const std::uint32_t count = reader.le32();
    if (count > maxEntryCount)
        return std::nullopt;
    table.records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!reader.has(1))
            return std::nullopt;
        const std::size_t nameLength = reader.u8();
        if (!reader.has(nameLength + recordFixedSize - 1))
            return std::nullopt;
        EntryTableRecord record;
        record.name = reader.text(nameLength);
        record.recordOffset = reader.le32();
        record.size = reader.le32();
        record.packedOffset = reader.le32();
        record.packedSize = reader.le32();
        record.dataCrc = reader.le32();
        if (!nameCanBeStored(record.name))
            return std::nullopt;
        table.records.push_back(std::move(record));
    }
    if (!reader.atEnd() || !recordsFollowOneAnother(table))
        return std::nullopt;
    return table;
}

} // namespace resources
