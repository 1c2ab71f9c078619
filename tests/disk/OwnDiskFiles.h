// Files for the own-disk tests: small valid pictures, a chip tune, modules,
// and a work folder per test with a way to run mkdisk in it.
#pragma once

#include "resources/ArchiveWriter.h"
#include "resources/DiskPictures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace disktest {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text);
// An uncompressed TGA of the given size and depth, bottom row first, every
// pixel `shade` (alpha 255 at 32 bits).
Bytes tgaPicture(int width, int height, int bitsPerPixel, std::uint8_t shade = 0x40);
// A picture that fits the program's reader for `picture`.
Bytes tgaPictureFor(const resources::DiskPicture& picture, std::uint8_t shade = 0x40);
// A chip tune the synthesiser's loader accepts.
Bytes chipTune();
// A short module; `extension` is ".xm", ".it", ".s3m" or ".mod", `transpose` tells tunes apart.
Bytes module(std::string_view extension, int transpose = 0);
// A packed disk with every picture and the chip tune (what a base disk gives).
Bytes baseDisk(std::uint8_t shade = 0x40);
// A packed disk of the given entries.
Bytes packedDisk(const std::vector<resources::ArchiveEntry>& entries);

Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with the arguments in `folder`, stdout and stderr captured.
RunResult runIn(const std::filesystem::path& folder, const std::string& program,
    const std::vector<std::string>& arguments, const std::string& environment = "");

// A fresh folder under the test's build folder, named after the running test.
std::filesystem::path freshTestFolder();

} // namespace disktest
