// Unscrambles and inflates a packed disk file.
#include "resources/ArchiveUnpack.h"

#include "resources/ArchiveFormat.h"

#include <zlib.h>

namespace resources {

UnpackResult unpackArchive(std::span<const std::uint8_t> packedFile, std::vector<std::uint8_t>& archive)
{
    archive.clear();
    if (packedFile.size() < packedHeaderSize)
        return UnpackResult::MissingHeader;
    const std::uint32_t packedLength = readLe32(packedFile.data());
    const std::uint32_t unpackedLength = readLe32(packedFile.data() + 4);
    if (packedLength > maxArchiveBytes || unpackedLength > maxArchiveBytes)
        return UnpackResult::DeclaredTooLarge;
    if (packedLength > packedFile.size() - packedHeaderSize)
        return UnpackResult::StreamTruncated;

    std::vector<std::uint8_t> stream(
        packedFile.begin() + packedHeaderSize, packedFile.begin() + packedHeaderSize + packedLength);
    scrambleArchiveStream(stream);

    // NOTE: zlib wants a non-null destination even for an empty archive.
    archive.resize(unpackedLength == 0 ? 1 : unpackedLength);
    uLongf produced = unpackedLength;
    const int status = uncompress(archive.data(), &produced, stream.data(), packedLength);
    if (status != Z_OK || produced != unpackedLength) {
        archive.clear();
        return UnpackResult::BadStream;
    }
    archive.resize(unpackedLength);
    return UnpackResult::Unpacked;
}

std::string_view describeUnpackResult(UnpackResult result)
{
    switch (result) {
    case UnpackResult::Unpacked:
        return "unpacked";
    case UnpackResult::MissingHeader:
        return "file too short for the packed header";
    case UnpackResult::DeclaredTooLarge:
        return "declared length beyond 256 MiB";
    case UnpackResult::StreamTruncated:
        return "packed stream longer than the file";
    case UnpackResult::BadStream:
        return "packed stream does not inflate to the declared length";
    }
    return "unknown";
}

} // namespace resources
