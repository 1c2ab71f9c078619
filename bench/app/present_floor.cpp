// The least a window costs that wakes every 10 ms and shows a small change
// each time: a window of the disk's size, centred, that on every tick puts
// one figure-sized rectangle (20 x 32, moving) and on every other tick also
// a strip-sized one (199 x 11), and does nothing else. cpu_usage.sh counts it
// beside the disk: what the disk costs beyond it is its own work; what it
// costs itself is the price of the 10 ms timer and of handing frames to the
// X server on this machine. Runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "present_floor: cannot open the display\n");
        return 1;
    }
    constexpr int width = 350;
    constexpr int height = 368;
    const int screen = DefaultScreen(display);
    const int x = (DisplayWidth(display, screen) - width) / 2;
    const int y = (DisplayHeight(display, screen) - height) / 2;
    const Window window
        = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0, 0, 0);
    XStoreName(display, window, "present_floor");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen),
        static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
        reinterpret_cast<char*>(frame.data()), width, height, 32, width * 4);
    if (image == nullptr)
        return 1;

    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now();
    for (std::uint32_t tick = 0;; ++tick) {
        const int left = 90 + static_cast<int>(tick % 150);
        for (int row = 276; row < 308; ++row)
            for (int column = left; column < left + 20; ++column)
                frame[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)]
                    = tick * 2654435761u;
        XPutImage(display, window, gc, image, left, 276, left, 276, 20, 32);
        if (tick % 2 == 0)
            XPutImage(display, window, gc, image, 74, 347, 74, 347, 199, 11);
        XFlush(display);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        deadline += std::chrono::milliseconds(10);
        for (;;) {
            const auto waitLeft
                = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (waitLeft <= 0)
                break;
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, static_cast<int>(waitLeft));
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
    }
}
