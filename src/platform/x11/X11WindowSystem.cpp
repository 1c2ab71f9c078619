// X11WindowSystem: the connection and the top-level window's life.
#include "platform/x11/X11WindowSystem.h"

#include "platform/Windows1252.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Presenter.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform {
namespace {
    // _MOTIF_WM_HINTS: flags (2 = decorations field valid), functions,
    // decorations (0 = none), input mode, status.
    constexpr long motifHintsDecorations = 2;
    constexpr int motifHintsFields = 5;
    constexpr int formatBits8 = 8;
    constexpr int formatBits32 = 32;
} // namespace

X11WindowSystem::X11WindowSystem() = default;

X11WindowSystem::~X11WindowSystem()
{
    if (display_ == nullptr)
        return;
    presenter_.reset();
    for (::Cursor cursor : cursors_) {
        if (cursor != 0)
            XFreeCursor(display_, cursor);
    }
    if (window_ != 0)
        XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

bool X11WindowSystem::connect()
{
    if (display_ != nullptr)
        return true;
    if (connectFailed_)
        return false; // said once already
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        connectFailed_ = true;
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            std::fprintf(stderr, "cannot open display: DISPLAY is not set\n");
        else
            std::fprintf(stderr, "cannot open display \"%s\"\n", name);
        return false;
    }
    installX11ErrorHandler();
    presenter_ = std::make_unique<X11Presenter>(display_);
    return true;
}

int X11WindowSystem::screenWidth() const
{
    return display_ != nullptr ? DisplayWidth(display_, DefaultScreen(display_)) : 0;
}

int X11WindowSystem::screenHeight() const
{
    return display_ != nullptr ? DisplayHeight(display_, DefaultScreen(display_)) : 0;
}

::Atom X11WindowSystem::atom(const char* name) const
{
    return XInternAtom(display_, name, False);
}

WindowHandle X11WindowSystem::createWindow(const WindowDescription& description)
{
    if (display_ == nullptr || window_ != 0 || description.width <= 0 || description.height <= 0)
        return noWindow;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes {};
    attributes.background_pixmap = None; // nothing is painted before the first frame
    attributes.event_mask
        = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), description.x, description.y,
        static_cast<unsigned>(description.width), static_cast<unsigned>(description.height), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    if (window_ == 0)
        return noWindow;
    windowX_ = description.x;
    windowY_ = description.y;
    windowWidth_ = description.width;
    windowHeight_ = description.height;
    shaped_ = false;
    setWindowProperties(description);
    applyCursor();
    applyIcon();
    return static_cast<WindowHandle>(window_);
}

void X11WindowSystem::setWindowProperties(const WindowDescription& description)
{
    // Title: WM_NAME as Latin-1 bytes and _NET_WM_NAME as UTF-8.
    XStoreName(display_, window_, description.title.c_str());
    const std::string utf8Title = windows1252ToUtf8(description.title);
    XChangeProperty(display_, window_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), formatBits8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title.data()),
        static_cast<int>(utf8Title.size()));

    XClassHint classHint;
    std::string className = description.className;
    classHint.res_name = className.data();
    classHint.res_class = className.data();
    XSetClassHint(display_, window_, &classHint);

    // Placed where asked, at a fixed size.
    XSizeHints* sizeHints = XAllocSizeHints();
    if (sizeHints != nullptr) {
        sizeHints->flags = USPosition | PPosition | PMinSize | PMaxSize;
        sizeHints->x = description.x;
        sizeHints->y = description.y;
        sizeHints->min_width = sizeHints->max_width = description.width;
        sizeHints->min_height = sizeHints->max_height = description.height;
        XSetWMNormalHints(display_, window_, sizeHints);
        XFree(sizeHints);
    }

    ::Atom deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(display_, window_, &deleteWindow, 1);

    // No frame or title bar, while staying a normal managed window.
    const long motifHints[motifHintsFields] = { motifHintsDecorations, 0, 0, 0, 0 };
    const ::Atom motifAtom = atom("_MOTIF_WM_HINTS");
    XChangeProperty(display_, window_, motifAtom, motifAtom, formatBits32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(motifHints), motifHintsFields);

    const long processId = static_cast<long>(getpid());
    XChangeProperty(display_, window_, atom("_NET_WM_PID"), XA_CARDINAL, formatBits32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&processId), 1);
}

void X11WindowSystem::destroyWindow()
{
    if (window_ == 0)
        return;
    XDestroyWindow(display_, window_);
    XFlush(display_);
    window_ = 0;
}

void X11WindowSystem::show()
{
    if (window_ == 0)
        return;
    XMapRaised(display_, window_);
    // A window manager may place a window on mapping: keep ours where it is.
    XMoveWindow(display_, window_, windowX_, windowY_);
    XFlush(display_);
}

void X11WindowSystem::hide()
{
    if (window_ == 0)
        return;
    XWithdrawWindow(display_, window_, DefaultScreen(display_));
    XFlush(display_);
}

void X11WindowSystem::move(int x, int y)
{
    if (window_ == 0)
        return;
    windowX_ = x;
    windowY_ = y;
    XMoveWindow(display_, window_, x, y);
    XFlush(display_);
}

void X11WindowSystem::present(const std::uint8_t* pixels, int width, int height, const Region& changed)
{
    if (window_ != 0 && presenter_ != nullptr)
        presenter_->present(window_, pixels, width, height, changed);
}

bool X11WindowSystem::usesSharedMemory() const
{
    return presenter_ != nullptr && presenter_->usesSharedMemory();
}

void X11WindowSystem::startTimer(unsigned intervalMilliseconds)
{
    timerInterval_ = std::chrono::milliseconds(intervalMilliseconds);
    timerDeadline_ = std::chrono::steady_clock::now() + timerInterval_;
}

} // namespace platform
