// The entry table a packed disk may carry after its packed stream: for every
// entry, where its record (name, size, data) lies in the unpacked archive and
// where its own deflate segment lies in the packed stream, so that one entry
// can be inflated without the ones before it. Readers that unpack the stream
// whole never look past the stream and do not see it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

// The table's first bytes.
inline constexpr std::string_view entryTableTag = "MDENTRY1";

struct EntryTableRecord {
    std::string name;
    std::uint32_t recordOffset = 0; // the name's first byte in the unpacked archive
    std::uint32_t size = 0; // the entry's data bytes
    std::uint32_t packedOffset = 0; // the record's segment, counted from the stream's first byte
    std::uint32_t packedSize = 0;
    std::uint32_t dataCrc = 0; // CRC-32 of the entry's data
};

struct EntryTable {
    std::uint32_t packedLength = 0; // as the disk's header declares them
    std::uint32_t unpackedLength = 0;
    std::uint32_t streamAdler = 0; // the Adler-32 at the zlib stream's end
    std::uint32_t headerPackedSize = 0; // the archive header's segment, after the 2-byte zlib header
    std::vector<EntryTableRecord> records;
};

std::vector<std::uint8_t> encodeEntryTable(const EntryTable& table);

// The table in `bytes` (everything after the packed stream), when it is whole
// and sound: its check value holds, its names are ones the format can carry,
// and its records follow one another without gap or overlap from the archive
// header to the archive's end and through the packed stream. nullopt otherwise.
std::optional<EntryTable> decodeEntryTable(std::span<const std::uint8_t> bytes);

} // namespace resources
