// A helper for the own-disk end-to-end test.
//   own_disk_probe fixtures DIR        writes DIR/modules/{intro.xm,boat.mod,copper.it}
//                                      and DIR/base.bin (flat pictures, an invisible figure)
//   own_disk_probe composer X Y TEXT   compares the 156 x 14 screen rectangle at X, Y with
//                                      TEXT as the panel draws it on that flat background;
//                                      prints the number of differing pixels, status 0 when none
#include "OwnDiskFiles.h"
#include "resources/DiskPictures.h"
#include "thx/HiddenTune.h"
#include "visuals/BitmapFont.h"
#include "visuals/InfoPanel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t backShade = 0x30;
constexpr int composerRows = 14;
// The panel's composer colour.
constexpr int inkRed = 137;
constexpr int inkGreen = 158;
constexpr int inkBlue = 170;

int writeFixtures(const std::filesystem::path& folder)
{
    using namespace disktest;
    writeFile(folder / "modules/intro.xm", module(".xm", 0));
    writeFile(folder / "modules/boat.mod", module(".mod", 3));
    writeFile(folder / "modules/copper.it", module(".it", 7));
    std::vector<resources::ArchiveEntry> entries;
    for (const resources::DiskPicture& picture : resources::diskPictures) {
        Bytes file = tgaPictureFor(picture, backShade);
        // The figure frames fully transparent, so no figure covers the panel's text.
        if (std::string(picture.name).starts_with("bot"))
            for (std::size_t alpha = 18 + 3; alpha < file.size(); alpha += 4)
                file[alpha] = 0;
        entries.push_back({ picture.name, file });
    }
    entries.push_back({ thx::hiddenTuneEntry, chipTune() });
    writeFile(folder / "base.bin", packedDisk(entries));
    return 0;
}

int compareComposer(int x, int y, const std::string& text)
{
    const int width = visuals::panelWidth;
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width * visuals::panelHeight) * 4);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = i % 4 == 3 ? 255 : backShade;
    visuals::BitmapFont font;
    font.buildFont();
    font.drawTextf(
        1.0f, inkRed, inkGreen, inkBlue, expected.data(), width, visuals::panelHeight, "%s", text.c_str());

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "own_disk_probe: cannot open display\n");
        return 2;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(composerRows), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return 2;
    }
    int differing = 0;
    for (int row = 0; row < composerRows; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const std::uint8_t* want = &expected[static_cast<std::size_t>(row * width + column) * 4];
            if (((pixel >> 16) & 0xFF) != want[0] || ((pixel >> 8) & 0xFF) != want[1]
                || (pixel & 0xFF) != want[2])
                ++differing;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::printf("%d\n", differing);
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "fixtures" && argc == 3)
        return writeFixtures(argv[2]);
    if (command == "composer" && argc == 5)
        return compareComposer(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    std::fputs("usage: own_disk_probe fixtures DIR | composer X Y TEXT\n", stderr);
    return 2;
}
