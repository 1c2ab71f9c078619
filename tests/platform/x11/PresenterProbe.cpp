// Checks the presenter on a real X display: frames that send only their
// changed rectangles, through a MIT-SHM ring and through PutImage requests,
// must leave the window showing the whole latest frame; a change nobody
// reported stays unsent until the window is invalidated. While the server
// reads nothing of ours (another client grabs it), presenting through shared
// memory must not wait for it: frames are held back and sent later. The
// presenter writes its own requests to the socket: a whole frame larger than
// one request goes in bands; after more requests than the server's 16-bit
// numbers count, with no answer in between, Xlib's requests, errors and
// events still carry the right numbers; a present that made no Xlib request
// says so. Frames of every size go through shared memory with no round trip
// and few completion events; magnified frames arrive whole.
// Prints one line per failure and "presenter: all checks passed"; exit 1 on failure.
#include "platform/x11/X11Presenter.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int width = 64;
constexpr int height = 48;
int failures = 0;

using Frame = std::vector<std::uint8_t>;

void paint(Frame& frame, const platform::Rectangle& rectangle, std::uint8_t seed)
{
    for (int y = rectangle.top; y < rectangle.bottom; ++y) {
        for (int x = rectangle.left; x < rectangle.right; ++x) {
            std::uint8_t* pixel = &frame[static_cast<std::size_t>((y * width + x) * 4)];
            pixel[0] = static_cast<std::uint8_t>(seed + x * 3);
            pixel[1] = static_cast<std::uint8_t>(seed * 7 + y * 5);
            pixel[2] = static_cast<std::uint8_t>(seed ^ (x + y));
            pixel[3] = 0;
        }
    }
}

// Compares the window's pixels with the frame; `except` is a pixel expected
// to differ (x < 0: none).
void expectShown(
    Display* display, Window window, const Frame& frame, const char* what, int exceptX = -1, int exceptY = -1)
{
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::printf("FAIL %s: the window could not be read\n", what);
        ++failures;
        return;
    }
    int wrong = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &frame[static_cast<std::size_t>((y * width + x) * 4)];
            const unsigned long expected
                = (static_cast<unsigned long>(pixel[2]) << 16) | (pixel[1] << 8) | pixel[0];
            const bool same = (XGetPixel(image, x, y) & 0xFFFFFFul) == expected;
            const bool shouldDiffer = x == exceptX && y == exceptY;
            if (same == shouldDiffer) {
                if (wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    XDestroyImage(image);
    if (wrong > 0) {
        std::printf("FAIL %s: %d pixels wrong, the first at (%d, %d)\n", what, wrong, firstX, firstY);
        ++failures;
    }
}

// Presents again until no frame is held back, reading the connection in
// between as the event loop does (a frame is held while the server may
// still read its segment).
void sendHeld(Display* display, Window window, platform::X11Presenter& presenter, const Frame& frame)
{
    for (int attempt = 0; attempt < 100 && presenter.holdsFrame(); ++attempt) {
        XSync(display, False);
        presenter.present(window, frame.data(), width, height, {});
    }
}

void check(Display* display, Window window, platform::X11Presenter::Transport transport, const char* name)
{
    char what[128];
    platform::X11Presenter presenter(display, transport);
    Frame frame(static_cast<std::size_t>(width) * height * 4);
    paint(frame, { 0, 0, width, height }, 1);
    // The first frame goes whole whatever it reports.
    presenter.present(window, frame.data(), width, height, {});
    std::snprintf(what, sizeof what, "%s: first frame", name);
    expectShown(display, window, frame, what);
    paint(frame, { 2, 2, 4, 4 }, 3);
    if (!presenter.present(window, frame.data(), width, height, { { 2, 2, 4, 4 } })) {
        std::printf("FAIL %s: a frame after the first made Xlib requests or was written by xcb\n", name);
        ++failures;
    }

    // More frames than segments, each changing its own rectangle; then one
    // reporting two rectangles.
    const platform::Rectangle changes[] = { { 0, 0, 8, 8 }, { 10, 4, 30, 9 }, { 50, 40, 64, 48 },
        { 5, 20, 6, 40 }, { 0, 47, 64, 48 }, { 20, 20, 40, 30 }, { 63, 0, 64, 1 } };
    std::uint8_t seed = 10;
    for (const platform::Rectangle& change : changes) {
        paint(frame, change, ++seed);
        presenter.present(window, frame.data(), width, height, { change });
    }
    paint(frame, { 1, 1, 3, 3 }, ++seed);
    paint(frame, { 30, 30, 34, 34 }, ++seed);
    presenter.present(window, frame.data(), width, height, { { 1, 1, 3, 3 }, { 30, 30, 34, 34 } });
    sendHeld(display, window, presenter, frame);
    std::snprintf(what, sizeof what, "%s: after changed rectangles", name);
    expectShown(display, window, frame, what);

    // Nothing reported: nothing sent, even though a pixel changed.
    paint(frame, { 40, 10, 41, 11 }, ++seed);
    presenter.present(window, frame.data(), width, height, {});
    std::snprintf(what, sizeof what, "%s: unreported change", name);
    expectShown(display, window, frame, what, 40, 10);
    // After invalidate (an Expose) the whole frame goes again.
    presenter.invalidate();
    presenter.present(window, frame.data(), width, height, {});
    std::snprintf(what, sizeof what, "%s: after invalidate", name);
    expectShown(display, window, frame, what);
}

void blockedTooLong(int)
{
    const char message[] = "FAIL shared memory: presenting waited for a server busy with another client\n";
    (void)!write(STDOUT_FILENO, message, sizeof message - 1);
    _exit(1);
}

// A whole first frame, on screen once this returns; false without MIT-SHM
// (nothing to check then).
bool startSharedMemory(
    Display* display, Window window, platform::X11Presenter& presenter, Frame& frame, std::uint8_t seed)
{
    paint(frame, { 0, 0, width, height }, seed);
    presenter.present(window, frame.data(), width, height, {});
    XSync(display, False);
    return presenter.usesSharedMemory();
}

void checkNoWaitWhileGrabbed(Display* display, Window window)
{
    platform::X11Presenter presenter(display);
    Frame frame(static_cast<std::size_t>(width) * height * 4);
    if (!startSharedMemory(display, window, presenter, frame, 90))
        return;

    Display* other = XOpenDisplay(nullptr);
    XGrabServer(other);
    XSync(other, False);
    // More frames than the shared memory holds (three whole frames), each
    // changing a strip of a sixth of the frame.
    std::signal(SIGALRM, blockedTooLong);
    alarm(10);
    for (int index = 0; index < 30; ++index) {
        const platform::Rectangle change { 0, index % 6 * 8, width, index % 6 * 8 + 8 };
        paint(frame, change, static_cast<std::uint8_t>(100 + index));
        presenter.present(window, frame.data(), width, height, { change });
    }
    alarm(0);
    if (!presenter.holdsFrame()) {
        std::printf("FAIL shared memory: no frame held back while the server was grabbed\n");
        ++failures;
    }
    XUngrabServer(other);
    XCloseDisplay(other);
    sendHeld(display, window, presenter, frame);
    expectShown(display, window, frame, "shared memory: frames held back while the server was grabbed");
}

// Reads what the server has sent, waiting up to `milliseconds` for it, as
// the event loop does; counts the shared-memory completion events.
int readConnection(Display* display, int milliseconds)
{
    pollfd descriptor { ConnectionNumber(display), POLLIN, 0 };
    poll(&descriptor, 1, milliseconds);
    int completions = 0;
    const int completionType = XShmGetEventBase(display) + ShmCompletion;
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        completions += event.type == completionType ? 1 : 0;
    }
    return completions;
}

// Frames of every size through shared memory, the connection read between
// them as the event loop reads it, never with a round trip: a frame held back
// is sent once the completion events asked for arrive (none may be waited
// for that was never asked for), the window ends showing the last frame, and
// small frames ask for far fewer completion events than one per frame.
void checkSharedMemoryWithoutRoundTrips(Display* display, Window window)
{
    platform::X11Presenter presenter(display);
    Frame frame(static_cast<std::size_t>(width) * height * 4);
    if (!startSharedMemory(display, window, presenter, frame, 70))
        return;
    // Single rectangles from one pixel to the whole frame, and overlapping
    // pairs that together are more than the frame.
    const platform::Region changes[] = { { { 0, 0, 1, 1 } }, { { 3, 5, 40, 9 } }, { { 0, 0, width, height } },
        { { 10, 10, 60, 47 } }, { { 0, 20, width, 21 } }, { { 30, 0, 31, height } },
        { { 0, 0, width, height }, { 0, 1, width, height } }, { { 5, 5, 6, 6 }, { 2, 40, 50, 46 } } };
    int index = 0;
    for (; index < 400; ++index) {
        const platform::Region& change = changes[static_cast<std::size_t>(index) % std::size(changes)];
        for (const platform::Rectangle& rectangle : change)
            paint(frame, rectangle, static_cast<std::uint8_t>(index));
        presenter.present(window, frame.data(), width, height, change);
        readConnection(display, 0);
    }
    for (int attempt = 0; attempt < 500 && presenter.holdsFrame(); ++attempt) {
        readConnection(display, 10);
        presenter.present(window, frame.data(), width, height, {});
    }
    if (presenter.holdsFrame()) {
        std::printf("FAIL shared memory: a frame stays held back, no completion event coming\n");
        ++failures;
    }
    expectShown(display, window, frame, "shared memory: frames of every size without round trips");

    // The hidden screen's case: the same small rectangle on every frame.
    int completions = 0;
    constexpr int smallFrames = 120;
    for (int small = 0; small < smallFrames; ++small) {
        const platform::Rectangle change { 20, 20, 40, 30 };
        paint(frame, change, static_cast<std::uint8_t>(small));
        presenter.present(window, frame.data(), width, height, { change });
        completions += readConnection(display, 1);
    }
    XSync(display, False);
    completions += readConnection(display, 0);
    sendHeld(display, window, presenter, frame);
    expectShown(display, window, frame, "shared memory: small frames");
    if (completions * 10 > smallFrames) {
        std::printf(
            "FAIL shared memory: %d completion events for %d small frames\n", completions, smallFrames);
        ++failures;
    }
}

// Magnified frames: each rectangle goes into shared memory at its own
// magnified size; the window shows every frame pixel as scale × scale pixels.
void checkMagnified(Display* display)
{
    constexpr int scale = 3;
    const Window window = XCreateSimpleWindow(
        display, DefaultRootWindow(display), 0, 0, width * scale, height * scale, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    for (const auto transport :
        { platform::X11Presenter::Transport::automatic, platform::X11Presenter::Transport::plain }) {
        platform::X11Presenter presenter(display, transport);
        presenter.setFormat({ nullptr, 0, scale, nullptr });
        Frame frame(static_cast<std::size_t>(width) * height * 4);
        paint(frame, { 0, 0, width, height }, 30);
        presenter.present(window, frame.data(), width, height, {});
        std::uint8_t seed = 31;
        for (const platform::Rectangle& change :
            { platform::Rectangle { 1, 2, 9, 5 }, { 40, 30, 64, 48 }, { 7, 0, 8, 48 } }) {
            paint(frame, change, ++seed);
            presenter.present(window, frame.data(), width, height, { change });
        }
        sendHeld(display, window, presenter, frame);
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, width * scale, height * scale, AllPlanes, ZPixmap);
        int wrong = 0;
        for (int y = 0; image != nullptr && y < height * scale; ++y) {
            for (int x = 0; x < width * scale; ++x) {
                const std::uint8_t* pixel
                    = &frame[static_cast<std::size_t>((y / scale * width + x / scale) * 4)];
                const unsigned long expected
                    = (static_cast<unsigned long>(pixel[2]) << 16) | (pixel[1] << 8) | pixel[0];
                wrong += (XGetPixel(image, x, y) & 0xFFFFFFul) != expected ? 1 : 0;
            }
        }
        if (image == nullptr || wrong > 0) {
            std::printf("FAIL %s, magnified: %d wrong pixels\n",
                transport == platform::X11Presenter::Transport::plain ? "plain" : "shared memory", wrong);
            ++failures;
        }
        if (image != nullptr)
            XDestroyImage(image);
    }
    XDestroyWindow(display, window);
}

// A whole frame larger than the largest request, plain: it goes in bands.
void checkLargerThanARequest(Display* display)
{
    const int bigWidth = 700;
    const int bigHeight = 400; // 1.1 MB, the largest plain request 256 kB
    const Window window
        = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, bigWidth, bigHeight, 0, 0, 0);
    XMapWindow(display, window);
    platform::X11Presenter presenter(display, platform::X11Presenter::Transport::plain);
    Frame frame(static_cast<std::size_t>(bigWidth) * bigHeight * 4);
    for (std::size_t index = 0; index < frame.size(); ++index)
        frame[index] = static_cast<std::uint8_t>(index * 7 + index / 2801);
    presenter.present(window, frame.data(), bigWidth, bigHeight, {});
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, bigWidth, bigHeight, AllPlanes, ZPixmap);
    int wrong = 0;
    for (int y = 0; image != nullptr && y < bigHeight; ++y) {
        for (int x = 0; x < bigWidth; ++x) {
            const std::uint8_t* pixel = &frame[static_cast<std::size_t>((y * bigWidth + x) * 4)];
            const unsigned long expected
                = (static_cast<unsigned long>(pixel[2]) << 16) | (pixel[1] << 8) | pixel[0];
            wrong += (XGetPixel(image, x, y) & 0xFFFFFFul) != expected ? 1 : 0;
        }
    }
    if (image == nullptr || wrong > 0) {
        std::printf("FAIL plain: a whole frame larger than a request shows %d wrong pixels\n", wrong);
        ++failures;
    }
    if (image != nullptr)
        XDestroyImage(image);
    XDestroyWindow(display, window);
}

unsigned long errorSerial = 0;
int noteError(Display*, XErrorEvent* error)
{
    errorSerial = error->serial;
    return 0;
}

void numbersLost(int)
{
    const char message[] = "FAIL numbering: Xlib waited for a reply it could not match to its request\n";
    (void)!write(STDOUT_FILENO, message, sizeof message - 1);
    _exit(1);
}

// 80,000 image requests without an answer from the server, then an event and
// an error whose numbers Xlib must match to the requests that caused them.
void checkNumbering(Display* display, Window window)
{
    platform::X11Presenter presenter(display, platform::X11Presenter::Transport::plain);
    Frame frame(static_cast<std::size_t>(width) * height * 4);
    paint(frame, { 0, 0, width, height }, 50);
    presenter.present(window, frame.data(), width, height, {});
    XSync(display, False);
    std::signal(SIGALRM, numbersLost);
    alarm(60);
    for (int request = 0; request < 80000; ++request) {
        const int x = request % width;
        presenter.present(window, frame.data(), width, height, { { x, 0, x + 1, 1 } });
    }

    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    const unsigned long moveRequest = XNextRequest(display);
    XMoveWindow(display, window, 3, 4);
    XErrorHandler previous = XSetErrorHandler(noteError);
    const unsigned long badRequest = XNextRequest(display);
    XMapWindow(display, 0x7ffffff0); // no such window
    XSync(display, False);
    XSetErrorHandler(previous);
    alarm(0);
    if (errorSerial != badRequest) {
        std::printf("FAIL numbering: an error numbered %lu for request %lu\n", errorSerial, badRequest);
        ++failures;
    }
    XEvent event {};
    bool configured = false;
    while (XCheckTypedWindowEvent(display, window, ConfigureNotify, &event))
        configured = configured || event.xconfigure.serial == moveRequest;
    if (!configured) {
        std::printf("FAIL numbering: no configure notice numbered %lu, the move request\n", moveRequest);
        ++failures;
    }
    XSelectInput(display, window, ExposureMask);
    XMoveWindow(display, window, 0, 0);
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("FAIL: no display\n");
        return 1;
    }
    const Window window
        = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != Expose);

    check(display, window, platform::X11Presenter::Transport::automatic, "shared memory");
    check(display, window, platform::X11Presenter::Transport::plain, "plain");
    checkNoWaitWhileGrabbed(display, window);
    checkSharedMemoryWithoutRoundTrips(display, window);
    checkMagnified(display);
    checkLargerThanARequest(display);
    checkNumbering(display, window);
    XCloseDisplay(display);
    if (failures > 0)
        return 1;
    std::printf("presenter: all checks passed\n");
    return 0;
}
