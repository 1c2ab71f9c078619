// Writing and checking the entry table.
#include "resources/EntryTable.h"

#include "resources/ArchiveFormat.h"
#include "resources/ByteReader.h"

#include <zlib.h>

#include <algorithm>

namespace resources {
namespace {

    // That is 28 bytes in all. The 4-byte CRC-32 that closes the table lies outside this part.
    constexpr std::size_t fixedPartSize = 8 + 5 * 4; // tag, four lengths, count
    // Per record: the one-byte name length and five little-endian 32-bit values, so 21 bytes plus
    // the name.
    constexpr std::size_t recordFixedSize = 1 + 5 * 4;
    constexpr std::size_t zlibHeaderSize = 2;
    constexpr std::size_t zlibTrailerSize = 4;

    std::uint32_t crcOf(std::span<const std::uint8_t> bytes)
    {
        return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
    }

    // Refuses a name that holds any of the three marker bytes the archive uses to end a name or
    // the entry list.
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
        // The 64-bit sums cannot wrap when many 32-bit sizes are added. Example: with
        // headerPackedSize 10, the first packedOffset must be 12. A record named "a.mod" with 100
        // data bytes then moves unpacked on by 5 + 5 + 100 = 110.
        std::uint64_t unpacked = archiveHeaderSize;
        std::uint64_t packed = zlibHeaderSize + std::uint64_t { table.headerPackedSize };
        for (const EntryTableRecord& record : table.records) {
            if (record.recordOffset != unpacked || record.packedOffset != packed
                || record.size > maxEntrySize)
                return false;
            unpacked += record.name.size() + 5 + record.size;
            packed += record.packedSize;
        }
        // The archive must end exactly at the last record. The stream must still have room after
        // the last segment for at least the 4-byte Adler-32 trailer.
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
    // The CRC-32 covers the tag and every field, and it is appended little-endian.
    // decodeEntryTable computes it again over the same bytes.
    appendLe32(crcOf(bytes), bytes);
    return bytes;
}

std::optional<EntryTable> decodeEntryTable(std::span<const std::uint8_t> bytes)
{
    // Fewer than 32 bytes cannot hold the fixed part and the check value.
    if (bytes.size() < fixedPartSize + 4
        || !std::equal(entryTableTag.begin(), entryTableTag.end(), bytes.begin()))
        return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    if (crcOf(body) != readU32LittleEndianAt(bytes, body.size()))
        return std::nullopt;
    ByteReader reader(body, entryTableTag.size());
    if (!reader.has(fixedPartSize - entryTableTag.size()))
        return std::nullopt;
    EntryTable table;
    table.packedLength = reader.readU32LittleEndian();
    table.unpackedLength = reader.readU32LittleEndian();
    table.streamAdler = reader.readU32LittleEndian();
    table.headerPackedSize = reader.readU32LittleEndian();
    const std::uint32_t count = reader.readU32LittleEndian();
    // Capping the count before reserve keeps a damaged count from asking for a huge allocation.
    if (count > maxEntryCount)
        return std::nullopt;
    table.records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!reader.has(1))
            return std::nullopt;
        const std::size_t nameLength = reader.readU8();
        // The length byte is already read, so the name and the 20 bytes of the five fields must
        // remain.
        if (!reader.has(nameLength + recordFixedSize - 1))
            return std::nullopt;
        EntryTableRecord record;
        const std::span<const std::uint8_t> name = reader.readBytes(nameLength);
        record.name.assign(name.begin(), name.end());
        record.recordOffset = reader.readU32LittleEndian();
        record.size = reader.readU32LittleEndian();
        record.packedOffset = reader.readU32LittleEndian();
        record.packedSize = reader.readU32LittleEndian();
        record.dataCrc = reader.readU32LittleEndian();
        if (!nameCanBeStored(record.name))
            return std::nullopt;
        table.records.push_back(std::move(record));
    }
    // Bytes left over after the last record also make the table unsound.
    if (reader.remaining() != 0 || !recordsFollowOneAnother(table))
        return std::nullopt;
    return table;
}

} // namespace resources
