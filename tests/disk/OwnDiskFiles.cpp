// Fixture files for the own-disk tests.
#include "OwnDiskFiles.h"

#include "resources/ArchiveWriter.h"
#include "support/ArchiveFixtures.h"
#include "support/TestModules.h"
#include "thx/HiddenTune.h"
#include "thx/ThxSongWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <sys/wait.h>

namespace disktest {
namespace fs = std::filesystem;

Bytes bytesOf(std::string_view text)
{
    // Copies the characters as they are, with no terminating zero.
    return Bytes(text.begin(), text.end());
}

// The header comes from the fixture. Then width × height pixels are appended, each byte set to
// `shade`.
Bytes tgaPicture(int width, int height, int bitsPerPixel, std::uint8_t shade)
{
    Bytes file = fixtures::tgaHeader(width, height, bitsPerPixel);
    // 24 bits gives 3 bytes per pixel and 32 bits gives 4.
    const auto bytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
    file.resize(file.size() + static_cast<std::size_t>(width * height) * bytesPerPixel, shade);
    // Only 4-byte pixels carry alpha. Their fourth byte starts at offset 18 + 3 and repeats every
    // 4 bytes, so a 2 × 1 picture of 26 bytes gets 255 at offsets 21 and 25.
    if (bytesPerPixel > 3)
        for (std::size_t alpha = 18 + 3; alpha < file.size(); alpha += bytesPerPixel)
            file[alpha] = 255;
    return file;
}

Bytes tgaPictureFor(const resources::DiskPicture& picture, std::uint8_t shade)
{
    // bgr24 pictures are written at 24 bits and every other kind at 32.
    return tgaPicture(
        picture.width, picture.height, picture.kind == resources::TgaKind::bgr24 ? 24 : 32, shade);
}

Bytes chipTune()
{
    // A minimal song: one track of four steps, one position and one instrument.
    thx::ThxSong song;
    song.songTitle = "own";
    song.revision = 1;
    song.tracks.assign(1, std::vector<thx::ThxStep>(4));
    song.positions.assign(1, thx::ThxPosition {});
    song.instruments.assign(1, thx::ThxInstrument {});
    const thx::ThxWriteResult result = thx::writeSong(song);
    // Throwing makes a fixture that does not serialise fail the test at once, instead of yielding
    // empty bytes.
    if (!result.ok())
        throw std::runtime_error("chip tune: " + result.error);
    return result.image;
}

Bytes module(std::string_view extension, int transpose)
{
    // Any extension other than .it, .s3m or .mod gives an XM.
    const modwriter::ModuleFormat format = extension == ".it" ? modwriter::ModuleFormat::it
        : extension == ".s3m"                                 ? modwriter::ModuleFormat::s3m
        : extension == ".mod"                                 ? modwriter::ModuleFormat::mod
                                                              : modwriter::ModuleFormat::xm;
    return musictest::makeTestModule(format, transpose);
}

Bytes packedDisk(const std::vector<resources::ArchiveEntry>& entries)
{
    return resources::packArchive(resources::buildArchive(entries));
}

Bytes baseDisk(std::uint8_t shade)
{
    std::vector<resources::ArchiveEntry> entries;
    // Every disk picture in diskPictures order, then the chip tune under the hidden tune's entry
    // name.
    for (const resources::DiskPicture& picture : resources::diskPictures)
        entries.push_back({ picture.name, tgaPictureFor(picture, shade) });
    entries.push_back({ thx::hiddenTuneEntry, chipTune() });
    return packedDisk(entries);
}

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the result is empty.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes)
{
    // Creates missing folders, so nested paths such as modules/intro.xm can be written in a fresh
    // folder.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

RunResult runIn(const fs::path& folder, const std::string& program, const std::vector<std::string>& arguments,
    const std::string& environment)
{
    // Wraps text in single quotes and turns each ' into '\'' so the shell reads it literally. For
    // example, it's becomes 'it'\''s'.
    const auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    // `environment` is inserted unquoted, so it can hold assignments and command prefixes such as
    // "ulimit -f 16 &&" or "timeout 30".
    std::string command = "cd " + quote(folder.string()) + " && " + environment + " " + quote(program);
    for (const std::string& argument : arguments)
        command += " " + quote(argument);
    const fs::path out = folder / ".run-out";
    const fs::path err = folder / ".run-err";
    command += " >" + quote(out.string()) + " 2>" + quote(err.string());
    const int raw = std::system(command.c_str());
    RunResult result;
    // The exit code when the shell exits normally, otherwise -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes outBytes = readFile(out);
    const Bytes errBytes = readFile(err);
    result.out.assign(outBytes.begin(), outBytes.end());
    result.err.assign(errBytes.begin(), errBytes.end());
    // Removing the capture files keeps them out of later runs and folder listings.
    fs::remove(out);
    fs::remove(err);
    return result;
}

fs::path freshTestFolder()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is work/SUITE/TEST, made absolute against the current directory. It needs a
    // running test to name it.
    const fs::path folder = fs::absolute(fs::path("work") / test->test_suite_name() / test->name());
    // Earlier contents are deleted, so calling this again within one test returns the same folder,
    // emptied.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace disktest
