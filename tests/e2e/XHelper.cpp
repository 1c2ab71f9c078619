// A small helper for the end-to-end tests of the player (the pointer shape is
// read with tests/x11 cursor_info).
//   e2e_x_helper wait-tray MILLISECONDS   waits until a system tray owns its selection
//   e2e_x_helper wait-owner SELECTION MILLISECONDS   waits until a selection has an owner
//                                          (%d in SELECTION: the screen number)
//   e2e_x_helper wav-frames FILE          prints the number of frames in a 16-bit WAV file
//   e2e_x_helper wav-peak FILE FROM [TO]  prints the largest |sample| from frame FROM (to TO)
//   e2e_x_helper noise X Y W H            prints how many grey levels a screen rectangle has
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t wavHeaderBytes = 44;
constexpr int pollMilliseconds = 5;

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::fprintf(stderr, "e2e_x_helper: cannot open display\n");
    return display;
}

int waitForOwner(const char* selectionPattern, long limitMilliseconds)
{
    Display* display = openDisplay();
    if (display == nullptr)
        return 1;
    char name[128];
    std::snprintf(name, sizeof name, selectionPattern, DefaultScreen(display));
    const Atom selection = XInternAtom(display, name, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    while (XGetSelectionOwner(display, selection) == None) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "e2e_x_helper: no owner of %s after %ld ms\n", name, limitMilliseconds);
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    }
    XCloseDisplay(display);
    return 0;
}

// The samples of a 16-bit PCM WAV file as the sink writes it (44-byte header).
bool readSamples(const char* path, std::vector<std::int16_t>& samples, int& channels)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < wavHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        std::fprintf(stderr, "e2e_x_helper: %s is no WAV file\n", path);
        return false;
    }
    channels = static_cast<unsigned char>(bytes[22]) | (static_cast<unsigned char>(bytes[23]) << 8);
    if (channels < 1)
        return false;
    const std::size_t count = (bytes.size() - wavHeaderBytes) / 2;
    samples.resize(count);
    std::memcpy(samples.data(), bytes.data() + wavHeaderBytes, count * 2);
    return true;
}

int wavFrames(const char* path)
{
    std::vector<std::int16_t> samples;
    int channels = 0;
    if (!readSamples(path, samples, channels))
        return 1;
    std::printf("%zu\n", samples.size() / static_cast<std::size_t>(channels));
    return 0;
}

int wavPeak(const char* path, long from, long to)
{
    std::vector<std::int16_t> samples;
    int channels = 0;
    if (!readSamples(path, samples, channels))
        return 1;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t first = std::min(static_cast<std::size_t>(std::max(from, 0L)), frames);
    const std::size_t last = to < 0 ? frames : std::min(static_cast<std::size_t>(to), frames);
    int peak = 0;
    for (std::size_t i = first * static_cast<std::size_t>(channels);
         i < last * static_cast<std::size_t>(channels); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    std::printf("%d\n", peak);
    return 0;
}

// Noise is grey (red = green = blue) with many levels; text and pictures are not.
int greyLevels(int x, int y, int width, int height)
{
    Display* display = openDisplay();
    if (display == nullptr)
        return 1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return 1;
    }
    std::set<unsigned long> levels;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned long red = (pixel >> 16) & 0xFF;
            const unsigned long green = (pixel >> 8) & 0xFF;
            const unsigned long blue = pixel & 0xFF;
            if (red == green && green == blue)
                levels.insert(red);
        }
    }
    std::printf("%zu\n", levels.size());
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    const std::string command = argumentCount > 1 ? arguments[1] : "";
    if (command == "wait-tray" && argumentCount == 3)
        return waitForOwner("_NET_SYSTEM_TRAY_S%d", std::atol(arguments[2]));
    if (command == "wait-owner" && argumentCount == 4)
        return waitForOwner(arguments[2], std::atol(arguments[3]));
    if (command == "wav-frames" && argumentCount == 3)
        return wavFrames(arguments[2]);
    if (command == "wav-peak" && (argumentCount == 4 || argumentCount == 5))
        return wavPeak(
            arguments[2], std::atol(arguments[3]), argumentCount == 5 ? std::atol(arguments[4]) : -1);
    if (command == "noise" && argumentCount == 6)
        return greyLevels(std::atoi(arguments[2]), std::atoi(arguments[3]), std::atoi(arguments[4]),
            std::atoi(arguments[5]));
    std::fprintf(stderr,
        "usage: e2e_x_helper wait-tray MS | wait-owner SELECTION MS | wav-frames FILE | wav-peak FILE FROM [TO] | "
        "noise X Y W H\n");
    return 2;
}
