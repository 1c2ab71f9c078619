// Unscrambles and inflates a packed disk file.
#include "resources/ArchiveUnpack.h"

#include "resources/ArchiveFormat.h"
#include "resources/ByteReader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace resources {
namespace {

    // Ends the inflate state however the unpacking ends.
    struct InflateStream {
        // The value-initialised z_stream gives zlib its default allocators; ready records whether
        // set-up succeeded, so the destructor ends only a stream that exists.
        InflateStream() { ready = inflateInit(&stream) == Z_OK; }
        ~InflateStream()
        {
            if (ready)
                inflateEnd(&stream);
        }
        // Copying is refused: two destructors would end the same state.
        InflateStream(const InflateStream&) = delete;
        InflateStream& operator=(const InflateStream&) = delete;

        z_stream stream {};
        bool ready = false;
    };

} // namespace

// Reads the 8-byte header, then exactly packedLength bytes in pieces of at most unpackChunkBytes.
// Each piece is unscrambled at its position in the stream so the key stays in step: the second
// piece starts at 65536, so its first byte takes key byte 65536 mod 7 = 2.
UnpackResult unpackArchiveStream(const PackedSource& source, const UnpackedSink& sink)
{
    std::array<std::uint8_t, packedHeaderSize> header {};
    if (source(header) != header.size())
        return UnpackResult::missingHeader;
    const std::uint32_t packedLength = readU32LittleEndianAt(header, 0);
    const std::uint32_t unpackedLength = readU32LittleEndianAt(header, 4);

    InflateStream inflater;
    if (!inflater.ready)
        return UnpackResult::badStream;
    z_stream& z = inflater.stream;
    std::vector<std::uint8_t> packed(unpackChunkBytes);
    std::vector<std::uint8_t> unpacked(unpackChunkBytes);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    int status = Z_OK;
    // A packedLength of 0 skips the loop, leaves status at Z_OK and so ends in badStream.
    while (consumed < packedLength) {
        const std::size_t wanted = std::min<std::size_t>(packed.size(), packedLength - consumed);
        const std::size_t got = source(std::span(packed).first(wanted));
        if (got != wanted)
            return UnpackResult::streamTruncated;
        scrambleArchiveStream(std::span(packed).first(got), consumed);
        consumed += got;
        // The rest of the declared packed length is still read, so a file cut short after the zlib
        // end is still reported as truncated.
        if (status == Z_STREAM_END)
            continue; // bytes after the end of the zlib stream are read but not used
        z.next_in = packed.data();
        z.avail_in = static_cast<uInt>(got);
        // inflate is called again while input is left or the 64 KiB output was filled, since a
        // full output may hold back more bytes; Z_BUF_ERROR only means no progress was possible
        // and is not treated as a failure.
        do {
            z.next_out = unpacked.data();
            z.avail_out = static_cast<uInt>(unpacked.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return UnpackResult::badStream;
            const std::size_t made = unpacked.size() - z.avail_out;
            produced += made;
            // Checked before the sink is called, so the sink never receives more than
            // unpackedLength bytes.
            if (produced > unpackedLength)
                return UnpackResult::badStream;
            if (made > 0 && !sink(std::span(unpacked).first(made)))
                return UnpackResult::notStored;
        } while (status != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
    }
    // Success needs both the end of the zlib stream and exactly the declared length, so a stream
    // that ends early fails here.
    if (status != Z_STREAM_END || produced != unpackedLength)
        return UnpackResult::badStream;
    return UnpackResult::unpacked;
}

// Captures only a view of the caller's bytes, which must outlive the source; for a 10-byte file,
// two 8-byte requests give 8, then 2.
PackedSource packedBytesSource(std::span<const std::uint8_t> packedFile)
{
    return [packedFile, read = std::size_t { 0 }](std::span<std::uint8_t> into) mutable {
        const std::size_t count = std::min(into.size(), packedFile.size() - read);
        std::memcpy(into.data(), packedFile.data() + read, count);
        read += count;
        return count;
    };
}

UnpackResult unpackArchive(std::span<const std::uint8_t> packedFile, std::vector<std::uint8_t>& archive)
{
    archive.clear();
    // The whole file is at hand, so a stream cut short is known before inflating.
    if (packedFile.size() >= packedHeaderSize) {
        const std::uint32_t packedLength = readU32LittleEndianAt(packedFile, 0);
        const std::uint32_t unpackedLength = readU32LittleEndianAt(packedFile, 4);
        // A file under 8 bytes skips this check and is reported as missingHeader by the stream
        // code.
        if (packedLength > packedFile.size() - packedHeaderSize)
            return UnpackResult::streamTruncated;
        // The declared length is trusted only as far as the stream could inflate.
        archive.reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(unpackedLength, std::uint64_t { packedLength } * maxInflationRatio)));
    }
    const UnpackResult result
        = unpackArchiveStream(packedBytesSource(packedFile), [&archive](std::span<const std::uint8_t> bytes) {
              archive.insert(archive.end(), bytes.begin(), bytes.end());
              return true;
          });
    // The vector is emptied on failure so callers never see a partial archive.
    if (result != UnpackResult::unpacked)
        archive.clear();
    return result;
}

std::string_view describeUnpackResult(UnpackResult result)
{
    switch (result) {
    case UnpackResult::unpacked:
        return "unpacked";
    case UnpackResult::missingHeader:
        return "file too short for the packed header";
    case UnpackResult::streamTruncated:
        return "packed stream longer than the file";
    case UnpackResult::badStream:
        return "packed stream does not inflate to the declared length";
    case UnpackResult::notStored:
        return "unpacked archive could not be stored";
    }
    return "unknown";
}

} // namespace resources
