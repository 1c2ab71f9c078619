// picgen: writes every picture of the default disk as TGA files, plus PNG
// previews of each and of the whole player.
//
//   picgen OUTDIR             TGA files in OUTDIR, previews in OUTDIR/preview
//   picgen --no-preview OUTDIR
#include "PictureSet.h"
#include "PngWriter.h"
#include "Preview.h"
#include "TgaWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Set to skip by --no-preview; it decides both whether the preview folder is made and whether any
// PNG is written.
enum class PreviewChoice { write, skip };

// Writes the whole vector to a new binary file. Returns false, after a message on stderr, when the
// file cannot be opened, fewer bytes are written, or closing fails.
bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "picgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, so the handle is not kept. The result of fclose
    // is checked because buffered bytes may only reach the file when it is closed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "picgen: writing %s failed\n", path.c_str());
    return written && closed;
}

// Returns the exit status itself, so main can return usage() directly.
int usage()
{
    std::fprintf(stderr, "usage: picgen [--no-preview] OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    PreviewChoice previews = PreviewChoice::write;
    std::filesystem::path outputDirectory;
    // Only one non-dash path is taken. With "picgen a b", "b" finds outputDirectory set and ends
    // in usage with status 2, as does any other dash argument or an empty one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--no-preview")
            previews = PreviewChoice::skip;
        else if (!argument.empty() && argument[0] != '-' && outputDirectory.empty())
            outputDirectory = argument;
        else
            return usage();
    }
    if (outputDirectory.empty())
        return usage();

    const std::filesystem::path previewDirectory = outputDirectory / "preview";
    std::error_code error;
    std::filesystem::create_directories(outputDirectory, error);
    // The preview folder is only tried when the output folder was made. An existing folder is no
    // error for create_directories.
    if (!error && previews == PreviewChoice::write)
        std::filesystem::create_directories(previewDirectory, error);
    if (error) {
        std::fprintf(
            stderr, "picgen: cannot create %s: %s\n", outputDirectory.c_str(), error.message().c_str());
        return 1;
    }

    const std::vector<picgen::Picture> pictures = picgen::generatePictures();
    bool ok = true;
    for (const picgen::Picture& picture : pictures) {
        // The write comes before "&& ok", so every picture is still written after an earlier
        // failure; ok only gathers the failures.
        ok = writeBytes(outputDirectory / picture.name, picgen::encodeTga(picture.canvas, picture.layout))
            && ok;
        if (previews == PreviewChoice::write) {
            // The preview keeps the picture's stem, so "name.tga" gives "preview/name.png".
            const std::string stem = std::filesystem::path(picture.name).stem().string();
            ok = picgen::writePng(picture.canvas, (previewDirectory / (stem + ".png")).string()) && ok;
        }
    }
    // One more preview, composed from all the pictures together, is written as player.png.
    if (previews == PreviewChoice::write)
        ok = picgen::writePng(picgen::composePreview(pictures), (previewDirectory / "player.png").string())
            && ok;
    return ok ? 0 : 1;
}
