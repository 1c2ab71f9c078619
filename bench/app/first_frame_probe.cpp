// Starts a program and times, from just before its exec, when its window
// named "QUIBEX ZUD#2" is created, when it is mapped and when its first frame
// reaches the screen (a pixel block at the window's centre stops showing
// what lay there before the program ran); then kills it and reports the
// processor time it had used. One line on stdout:
//   created_ms mapped_ms frame_ms cpu_ms main_cpu_ms main_queued_ms
// main_cpu_ms is the time the main thread (the one that draws) ran until the
// frame and main_queued_ms the time it was ready to run but waited for a
// processor: on a busy machine frame_ms - main_queued_ms comes nearer to
// what a quiet one would show than frame_ms itself.
// Built and run by first_frame.sh; not part of the tests.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* windowTitle = "QUIBEX ZUD#2";
constexpr int sampleSide = 16;
constexpr double limitSeconds = 10.0;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool namedAsTheDisk(Display* display, Window window)
{
    char* name = nullptr;
    const bool match
        = XFetchName(display, window, &name) != 0 && name != nullptr && std::strcmp(name, windowTitle) == 0;
    if (name != nullptr)
        XFree(name);
    return match;
}

// The sample block's pixels at a root position, row by row.
std::vector<unsigned long> sampleAt(Display* display, Window window, int x, int y)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, sampleSide, sampleSide, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int row = 0; row < sampleSide; ++row) {
        for (int column = 0; column < sampleSide; ++column)
            pixels.push_back(XGetPixel(image, column, row));
    }
    XDestroyImage(image);
    return pixels;
}

// The main thread's time on a processor and waiting for one, in ms.
bool readSchedulerTimes(pid_t process, double& running, double& queued)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(process));
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    unsigned long long runNanoseconds = 0;
    unsigned long long queuedNanoseconds = 0;
    const bool read = std::fscanf(file, "%llu %llu", &runNanoseconds, &queuedNanoseconds) == 2;
    std::fclose(file);
    running = static_cast<double>(runNanoseconds) / 1e6;
    queued = static_cast<double>(queuedNanoseconds) / 1e6;
    return read;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XImage* before = XGetImage(display, root, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
        static_cast<unsigned>(DisplayHeight(display, screen)), AllPlanes, ZPixmap);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    double created = -1;
    double mapped = -1;
    double frame = -1;
    double mainRunning = -1;
    double mainQueued = -1;
    Window window = 0;
    std::vector<std::pair<Window, double>> creations;
    std::vector<unsigned long> underneath;
    int sampleX = 0;
    int sampleY = 0;
    while (frame < 0 && millisecondsSince(start) < limitSeconds * 1000) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame_probe: the program ended before its first frame\n");
            return 1;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // The window is named after its creation: which one it is shows at its mapping.
            if (event.type == CreateNotify) {
                creations.emplace_back(event.xcreatewindow.window, millisecondsSince(start));
            } else if (event.type == MapNotify && mapped < 0 && namedAsTheDisk(display, event.xmap.window)) {
                window = event.xmap.window;
                mapped = millisecondsSince(start);
                created = mapped;
                for (const auto& [made, when] : creations) {
                    if (made == window)
                        created = when;
                }
                XWindowAttributes attributes;
                Window unused = 0;
                if (XGetWindowAttributes(display, window, &attributes) != 0)
                    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2,
                        &sampleX, &sampleY, &unused);
                underneath.clear();
                for (int row = 0; row < sampleSide; ++row) {
                    for (int column = 0; column < sampleSide; ++column)
                        underneath.push_back(XGetPixel(before, sampleX + column, sampleY + row));
                }
            }
        }
        if (mapped >= 0) {
            const std::vector<unsigned long> now = sampleAt(display, root, sampleX, sampleY);
            if (!now.empty() && now != underneath) {
                frame = millisecondsSince(start);
                readSchedulerTimes(child, mainRunning, mainQueued);
                break;
            }
            usleep(200);
        } else {
            usleep(500);
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    XDestroyImage(before);
    XCloseDisplay(display);
    if (frame < 0) {
        std::fprintf(stderr, "first_frame_probe: no frame within %.0f s\n", limitSeconds);
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", created, mapped, frame, cpu, mainRunning, mainQueued);
    return 0;
}
