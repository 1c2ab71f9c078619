// The archive reader: opening (plain or packed), the magic test and lookups.
#include "resources/DataArchive.h"

#include "resources/ArchiveFormat.h"
#include "resources/ArchiveUnpack.h"
#include "resources/ArchiveWriter.h"

#include <functional>

namespace resources {
namespace {

    // The magic test reads at most this many characters of the first line.
    constexpr std::size_t magicLineReadLimit = 40;
    constexpr std::string_view wrongMagicLine = "Farlo dansar visst i tanga!\n";

    bool firstLineIsMagic(std::FILE* stream)
    {
        std::string line;
        while (line.size() < magicLineReadLimit) {
            const int byte = std::fgetc(stream);
            if (byte == EOF)
                break;
            line.push_back(static_cast<char>(byte));
            if (byte == '\n')
                break;
        }
        return line == archiveMagicLine;
    }

    // Reads a little-endian field of `count` bytes; false when the file ends first.
    bool readLittleEndian(std::FILE* stream, int count, std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const int byte = std::fgetc(stream);
            if (byte == EOF)
                return false;
            value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        return true;
    }

    // A new anonymous temporary file holding what `fill` writes to it, at its
    // start; null when it cannot be made or written.
    std::FILE* temporaryFileWith(const std::function<bool(std::FILE*)>& fill)
    {
        std::FILE* stream = std::tmpfile();
        if (stream == nullptr)
            return nullptr;
        if (!fill(stream)) {
            std::fclose(stream);
            return nullptr;
        }
        std::rewind(stream);
        return stream;
    }

    bool writeAll(std::FILE* stream, std::span<const std::uint8_t> bytes)
    {
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    }

    ArchiveOpenResult refuseAsWrongMagic()
    {
        std::fwrite(wrongMagicLine.data(), 1, wrongMagicLine.size(), stdout);
        std::fflush(stdout);
        return ArchiveOpenResult::wrongMagic;
    }

} // namespace

DataArchive::~DataArchive()
{
    close();
}

ArchiveOpenResult DataArchive::open(const char* path, ArchiveMode mode)
{
    close();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return ArchiveOpenResult::cannotOpen;
    if (mode == ArchiveMode::plain)
        return adoptStream(file);
    const ArchiveOpenResult result = unpackToTemporaryFile(
        [file](std::span<std::uint8_t> into) { return std::fread(into.data(), 1, into.size(), file); });
    std::fclose(file);
    return result;
}

ArchiveOpenResult DataArchive::openBytes(std::span<const std::uint8_t> bytes, ArchiveMode mode)
{
    close();
    if (mode == ArchiveMode::packed)
        return unpackToTemporaryFile(packedBytesSource(bytes));
    std::FILE* stream = temporaryFileWith([bytes](std::FILE* file) { return writeAll(file, bytes); });
    if (stream == nullptr)
        return ArchiveOpenResult::cannotOpen;
    return adoptStream(stream);
}

ArchiveOpenResult DataArchive::unpackToTemporaryFile(const PackedSource& source)
{
    // Piece by piece from the packed bytes into the file: the packed and the
    // unpacked archive are never held whole in memory.
    UnpackResult result = UnpackResult::notStored;
    std::FILE* stream = temporaryFileWith([&](std::FILE* file) {
        result = unpackArchiveStream(
            source, [file](std::span<const std::uint8_t> bytes) { return writeAll(file, bytes); });
        return result == UnpackResult::unpacked;
    });
    if (stream != nullptr)
        return adoptStream(stream);
    if (result == UnpackResult::notStored)
        return ArchiveOpenResult::cannotOpen;
    return refuseAsWrongMagic();
}

ArchiveOpenResult DataArchive::adoptStream(std::FILE* stream)
{
    stream_ = stream;
    if (!firstLineIsMagic(stream_)) {
        close();
        return refuseAsWrongMagic();
    }
    std::fseek(stream_, 0, SEEK_END);
    archiveSize_ = std::ftell(stream_);
    // NOTE: an archive that ends inside the spare bytes or the count has no entries.
    std::fseek(stream_, static_cast<long>(archiveMagicLine.size() + archiveSpareBytes), SEEK_SET);
    std::uint32_t count = 0;
    entryCount_ = readLittleEndian(stream_, 2, count) ? static_cast<std::uint16_t>(count) : 0;
    return ArchiveOpenResult::opened;
}

void DataArchive::rewindToEntries()
{
    if (stream_ != nullptr)
        std::fseek(stream_, static_cast<long>(archiveHeaderSize), SEEK_SET);
}

EntryNameRead DataArchive::readEntryName(std::string& name)
{
    name.clear();
    // The end of the file is judged by its low 8 bits, so it reads as 0xFF.
    auto nextByte = [this] { return static_cast<std::uint8_t>(std::fgetc(stream_)); };
    std::uint8_t byte = nextByte();
    while (byte != entryNameEnd) {
        if (byte == entryNameEndAlternative || name.size() == maxEntryNameLength)
            break;
        if (byte == entryListEnd)
            return EntryNameRead::end;
        name.push_back(static_cast<char>(byte));
        byte = nextByte();
    }
    return byte == entryListEnd ? EntryNameRead::end : EntryNameRead::name;
}

long DataArchive::remainingBytes()
{
    return archiveSize_ - std::ftell(stream_);
}

DataArchive::EntryStep DataArchive::nextEntry(std::string& name, std::uint32_t& size)
{
    if (readEntryName(name) == EntryNameRead::end)
        return EntryStep::end;
    if (!readLittleEndian(stream_, 4, size))
        return EntryStep::truncated;
    return EntryStep::entry;
}

std::FILE* DataArchive::findEntry(std::string_view name, std::uint32_t& size)
{
    if (stream_ == nullptr)
        return nullptr;
    rewindToEntries();
    std::string entryName;
    for (unsigned examined = 1; examined <= entryCount_; ++examined) {
        std::uint32_t entrySize = 0;
        if (nextEntry(entryName, entrySize) != EntryStep::entry)
            return nullptr;
        if (entryNameMatches(name, entryName)) {
            // A size beyond the archive's end would have the caller read or
            // allocate for bytes that do not exist: the entry counts as missing.
            if (static_cast<long>(entrySize) > remainingBytes())
                return nullptr;
            size = entrySize;
            return stream_;
        }
        std::fseek(stream_, static_cast<long>(entrySize), SEEK_CUR);
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> DataArchive::readEntry(std::string_view name)
{
    std::uint32_t size = 0;
    std::FILE* stream = findEntry(name, size);
    if (stream == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> data(size);
    if (size != 0 && std::fread(data.data(), 1, size, stream) != size)
        return std::nullopt;
    return data;
}

EntryWalk DataArchive::readAllEntries(std::vector<ArchiveEntry>& entries)
{
    entries.clear();
    if (stream_ == nullptr)
        return EntryWalk::complete;
    rewindToEntries();
    for (unsigned examined = 1; examined <= entryCount_; ++examined) {
        ArchiveEntry entry;
        std::uint32_t size = 0;
        const EntryStep step = nextEntry(entry.name, size);
        if (step == EntryStep::end)
            return EntryWalk::complete;
        if (step == EntryStep::truncated || static_cast<long>(size) > remainingBytes())
            return EntryWalk::truncated;
        entry.data.resize(size);
        if (size != 0 && std::fread(entry.data.data(), 1, size, stream_) != size)
            return EntryWalk::truncated;
        entries.push_back(std::move(entry));
    }
    return EntryWalk::complete;
}

void DataArchive::close()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
    stream_ = nullptr;
    entryCount_ = 0;
    archiveSize_ = 0;
}

bool entryNameMatches(std::string_view requested, std::string_view entryName)
{
    if (requested.size() > entryName.size())
        return false;
    for (std::size_t k = 0; k < requested.size(); ++k) {
        const int difference = static_cast<int>(static_cast<std::int8_t>(entryName[k]))
            - static_cast<int>(static_cast<std::int8_t>(requested[k]));
        if (difference != -64 && difference != -32 && difference != 0 && difference != 32 && difference != 64)
            return false;
    }
    return true;
}

} // namespace resources
