// A small helper for the end-to-end tests of the player (the pointer shape is
// read with tests/x11 cursor_info).
//   e2e_x_helper wait-tray MILLISECONDS   waits until a system tray owns its selection
//   e2e_x_helper wait-owner SELECTION MILLISECONDS   waits until a selection has an owner
//                                          (%d in SELECTION: the screen number)
//   e2e_x_helper wav-frames FILE          prints the number of frames in a 16-bit WAV file
//   e2e_x_helper wav-peak FILE FROM [TO]  prints the largest |sample| from frame FROM (to TO)
//   e2e_x_helper noise X Y W H            prints how many grey levels a screen rectangle has
//   e2e_x_helper shot FILE                writes what the screen shows as a binary PPM
//   e2e_x_helper colours FILE X Y W H     prints the distinct colours of a rectangle of such
//                                          a PPM, one #RRGGBB a line (the rectangle clipped to it)
// It is built without sanitizers (tests/e2e/CMakeLists.txt): the scripts run it
// in polling loops, where a sanitized start costs ten times a plain one.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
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
// (The capture is still being written: its header's sizes are not yet final,
// so the file's own size says how many samples it holds.) With samples null,
// only the header is read and count set.
bool readSamples(const char* path, std::vector<std::int16_t>* samples, std::size_t& count, int& channels)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    char header[wavHeaderBytes] = {};
    in.seekg(0);
    if (size < wavHeaderBytes || !in.read(header, wavHeaderBytes) || std::memcmp(header, "RIFF", 4) != 0) {
        std::fprintf(stderr, "e2e_x_helper: %s is no WAV file\n", path);
        return false;
    }
    channels = static_cast<unsigned char>(header[22]) | (static_cast<unsigned char>(header[23]) << 8);
    if (channels < 1)
        return false;
    count = (size - wavHeaderBytes) / 2;
    if (samples != nullptr) {
        samples->resize(count);
        in.read(reinterpret_cast<char*>(samples->data()), static_cast<std::streamsize>(count * 2));
        samples->resize(static_cast<std::size_t>(in.gcount()) / 2);
        count = samples->size();
    }
    return true;
}

int wavFrames(const char* path)
{
    std::size_t count = 0;
    int channels = 0;
    if (!readSamples(path, nullptr, count, channels))
        return 1;
    std::printf("%zu\n", count / static_cast<std::size_t>(channels));
    return 0;
}

int wavPeak(const char* path, long from, long to)
{
    std::vector<std::int16_t> samples;
    std::size_t count = 0;
    int channels = 0;
    if (!readSamples(path, &samples, count, channels))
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

// One colour channel of a visual: where its mask lies in a pixel and its largest value.
struct Channel {
    explicit Channel(unsigned long channelMask)
        : mask(channelMask)
    {
        while (channelMask != 0 && (channelMask & 1) == 0) {
            channelMask >>= 1;
            ++shift;
        }
        largest = channelMask;
    }
    std::uint8_t of(unsigned long pixel) const
    {
        return static_cast<std::uint8_t>(largest == 0 ? 0 : ((pixel & mask) >> shift) * 255 / largest);
    }
    unsigned long mask;
    int shift = 0;
    unsigned long largest = 0;
};

int writeScreenshot(const char* path)
{
    Display* display = openDisplay();
    if (display == nullptr)
        return 1;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return 1;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height) * 3);
    // 32-bit pixels in this machine's byte order are read straight from the
    // image: XGetPixel, a call per pixel, was most of a shot's time.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    for (int row = 0; row < attributes.height; ++row) {
        const char* line = image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
        for (int column = 0; column < attributes.width; ++column) {
            std::uint32_t word = 0;
            if (direct)
                std::memcpy(&word, line + static_cast<std::ptrdiff_t>(column) * 4, 4);
            const unsigned long pixel = direct ? word : XGetPixel(image, column, row);
            rgb.push_back(red.of(pixel));
            rgb.push_back(green.of(pixel));
            rgb.push_back(blue.of(pixel));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << attributes.width << ' ' << attributes.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!out) {
        std::fprintf(stderr, "e2e_x_helper: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int printColours(const char* path, int x, int y, int width, int height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int imageWidth = 0, imageHeight = 0, largest = 0;
    if (!(in >> magic >> imageWidth >> imageHeight >> largest) || magic != "P6" || largest != 255
        || imageWidth <= 0 || imageHeight <= 0) {
        std::fprintf(stderr, "e2e_x_helper: %s is no screenshot of this helper's\n", path);
        return 1;
    }
    in.get(); // the one white space before the pixels
    std::vector<std::uint8_t> rgb(
        static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight) * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) {
        std::fprintf(stderr, "e2e_x_helper: %s is cut short\n", path);
        return 1;
    }
    const int left = std::clamp(x, 0, imageWidth), right = std::clamp(x + width, 0, imageWidth);
    const int top = std::clamp(y, 0, imageHeight), bottom = std::clamp(y + height, 0, imageHeight);
    std::set<unsigned long> colours;
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            const std::uint8_t* pixel
                = rgb.data() + (static_cast<std::size_t>(row) * imageWidth + column) * 3;
            colours.insert((static_cast<unsigned long>(pixel[0]) << 16) | (pixel[1] << 8) | pixel[2]);
        }
    }
    for (unsigned long colour : colours)
        std::printf("#%06lX\n", colour);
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
    if (command == "shot" && argumentCount == 3)
        return writeScreenshot(arguments[2]);
    if (command == "colours" && argumentCount == 7)
        return printColours(arguments[2], std::atoi(arguments[3]), std::atoi(arguments[4]),
            std::atoi(arguments[5]), std::atoi(arguments[6]));
    std::fprintf(stderr,
        "usage: e2e_x_helper wait-tray MS | wait-owner SELECTION MS | wav-frames FILE | wav-peak FILE FROM "
        "[TO] | "
        "noise X Y W H | shot FILE | colours FILE X Y W H\n");
    return 2;
}
