// X11WindowSystem: the connection and the top-level window's life, made
// again in the other mode when a compositor starts or stops.
#include "platform/x11/X11WindowSystem.h"

#include "platform/Windows1252.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11PropertyFormat.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unistd.h>

namespace platform {
namespace {
    // _MOTIF_WM_HINTS: flags (2 = decorations field valid), functions,
    // decorations (0 = none), input mode, status.
    constexpr long motifHintsDecorations = 2;
    constexpr int motifHintsFields = 5;
    constexpr const char* wmInstanceName = "musicdisk";
    constexpr const char* wmClassName = "Musicdisk";
} // namespace

X11WindowSystem::X11WindowSystem() = default;

X11WindowSystem::~X11WindowSystem()
{
    if (display_ == nullptr)
        return;
    presenter_.reset();
    if (iconPixmap_ != 0)
        XFreePixmap(display_, iconPixmap_);
    if (iconMask_ != 0)
        XFreePixmap(display_, iconMask_);
    for (::Cursor cursor : cursors_) {
        if (cursor != 0)
            XFreeCursor(display_, cursor);
    }
    if (window_ != 0)
        XDestroyWindow(display_, window_);
    if (colormap_ != 0)
        XFreeColormap(display_, colormap_);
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
    xwayland_ = runsOnXwayland();
    monitor_ = primaryMonitor(display_);
    watchCompositor();
    return true;
}

void X11WindowSystem::prepareWindow(int width, int height)
{
    if (display_ == nullptr)
        return;
    monitor_ = primaryMonitor(display_);
    scale_ = windowScale(display_, monitor_, width, height);
    // Ahead of the window, in one round trip rather than one each: the atoms
    // its properties and protocols name (the connection keeps them), and the
    // pointer it starts with.
    const char* names[] = { "_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS", "WM_DELETE_WINDOW",
        "_MOTIF_WM_HINTS", "_NET_WM_PID", "_COMPTON_SHADOW", "_NET_WM_ICON" };
    ::Atom atoms[std::size(names)] {};
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    if (chosenCursor_ != 0)
        makeCursor(static_cast<std::size_t>(chosenCursor_ - 1));
}

int X11WindowSystem::screenWidth() const
{
    return display_ != nullptr ? monitor_.width / scale_ : 0;
}

int X11WindowSystem::screenHeight() const
{
    return display_ != nullptr ? monitor_.height / scale_ : 0;
}

::Atom X11WindowSystem::atom(const char* name) const
{
    return XInternAtom(display_, name, False);
}

WindowHandle X11WindowSystem::createWindow(const WindowDescription& description)
{
    if (display_ == nullptr || window_ != 0 || description.width <= 0 || description.height <= 0)
        return noWindow;
    description_ = description;
    opacity_ = description.opacity;
    const auto pixelCount
        = static_cast<std::size_t>(description.width) * static_cast<std::size_t>(description.height);
    if (opacity_.size() != pixelCount)
        opacity_.assign(pixelCount, 255);
    origin_.place(monitor_.x + description.x * scale_, monitor_.y + description.y * scale_);
    windowWidth_ = description.width;
    windowHeight_ = description.height;
    shaped_ = false;
    mapped_ = false;
    mapOnPresent_ = false;
    window_ = makeWindow(wantsArgb());
    if (window_ == 0)
        return noWindow;
    handle_ = static_cast<WindowHandle>(window_);
    return handle_;
}

::Window X11WindowSystem::makeWindow(bool argb)
{
    const int screen = DefaultScreen(display_);
    const ::Window root = RootWindow(display_, screen);
    XSetWindowAttributes attributes {};
    unsigned long mask = CWEventMask;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask
        | StructureNotifyMask | VisibilityChangeMask;
    Visual* visual = CopyFromParent;
    int depth = CopyFromParent;
    XVisualInfo argbVisual {};
    if (argb && XMatchVisualInfo(display_, screen, 32, TrueColor, &argbVisual) == 0)
        argb = false; // no such visual: the snapshot blend it is
    if (argb) {
        if (colormap_ == 0)
            colormap_ = XCreateColormap(display_, root, argbVisual.visual, AllocNone);
        visual = argbVisual.visual;
        depth = argbVisual.depth;
        attributes.colormap = colormap_;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0; // transparent until the first frame
        mask |= CWColormap | CWBorderPixel | CWBackPixel;
    } else {
        attributes.background_pixmap = None; // nothing is painted before the first frame
        mask |= CWBackPixmap;
    }
    if (xwayland_ && !xwaylandManagerKeepsShape()) {
        // Shown as it is, without the manager's frame or shadow.
        attributes.override_redirect = True;
        mask |= CWOverrideRedirect;
    }
    overrideRedirect_ = (mask & CWOverrideRedirect) != 0;
    const ::Window window = XCreateWindow(display_, root, origin_.x(), origin_.y(),
        static_cast<unsigned>(windowWidth_ * scale_), static_cast<unsigned>(windowHeight_ * scale_), 0, depth,
        InputOutput, visual, mask, &attributes);
    if (window == 0)
        return 0;
    argbWindow_ = argb;
    parentIsRoot_ = true;
    unmappedByOthers_ = false;
    fullyObscured_ = false;
    const ::Window previous = window_;
    window_ = window; // the helpers below work on window_
    setWindowProperties(description_);
    applyCursor(); // pointers belong to the connection: any window may use them

    applyIcon();
    if (shaped_)
        applyShape();
    configurePresenter();
    window_ = previous;
    return window;
}

void X11WindowSystem::configurePresenter()
{
    if (presenter_ == nullptr)
        return;
    X11Presenter::Format format;
    format.scale = scale_;
    if (argbWindow_) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) != 0) {
            format.visual = attributes.visual;
            format.depth = attributes.depth;
        }
        format.opacity = opacity_.data();
    }
    presenter_->setFormat(format);
}

void X11WindowSystem::setWindowProperties(const WindowDescription& description)
{
    // Title: WM_NAME as Latin-1 bytes and _NET_WM_NAME as UTF-8.
    XStoreName(display_, window_, description.title.c_str());
    const std::string utf8Title = windows1252ToUtf8(description.title);
    XChangeProperty(display_, window_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), formatBits8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title.data()),
        static_cast<int>(utf8Title.size()));

    // WM_CLASS names the program, as launchers and task switchers match it
    // (the desktop entry's StartupWMClass); description.className is the
    // window registry's own name and stays inside the program.
    XClassHint classHint;
    std::string instanceName = wmInstanceName;
    std::string className = wmClassName;
    classHint.res_name = instanceName.data();
    classHint.res_class = className.data();
    XSetClassHint(display_, window_, &classHint);

    // WM_CLIENT_MACHINE, so that _NET_WM_PID can be trusted to name a process.
    char hostName[256] = {};
    if (gethostname(hostName, sizeof hostName - 1) == 0) {
        char* names[] = { hostName };
        XTextProperty machine {};
        if (XStringListToTextProperty(names, 1, &machine) != 0) {
            XSetWMClientMachine(display_, window_, &machine);
            XFree(machine.value);
        }
    }

    // Placed where asked, at a fixed size.
    XSizeHints* sizeHints = XAllocSizeHints();
    if (sizeHints != nullptr) {
        sizeHints->flags = USPosition | PPosition | PMinSize | PMaxSize;
        sizeHints->x = origin_.x();
        sizeHints->y = origin_.y();
        sizeHints->min_width = sizeHints->max_width = description.width * scale_;
        sizeHints->min_height = sizeHints->max_height = description.height * scale_;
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

    // No shadow from compositors that draw one around every window's
    // rectangle (picom and its forerunners read this property).
    const long noShadow = 0;
    XChangeProperty(display_, window_, atom("_COMPTON_SHADOW"), XA_CARDINAL, formatBits32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&noShadow), 1);
}

void X11WindowSystem::destroyWindow()
{
    if (window_ == 0)
        return;
    XDestroyWindow(display_, window_);
    XFlush(display_);
    window_ = 0;
    handle_ = noWindow;
    managerMove_ = false;
    mapped_ = false;
    mapOnPresent_ = false;
}

void X11WindowSystem::show()
{
    if (window_ == 0)
        return;
    mapped_ = true;
    mapOnPresent_ = false;
    unmappedByOthers_ = false;
    XMapRaised(display_, window_);
    // A window manager may place a window on mapping: keep ours where it is.
    requestMove(origin_.x(), origin_.y());
    XFlush(display_);
}

void X11WindowSystem::hide()
{
    if (window_ == 0)
        return;
    mapped_ = false;
    mapOnPresent_ = false;
    managerMove_ = false;
    XWithdrawWindow(display_, window_, DefaultScreen(display_));
    XFlush(display_);
}

void X11WindowSystem::move(int x, int y)
{
    if (window_ == 0)
        return;
    requestMove(monitor_.x + x * scale_, monitor_.y + y * scale_);
    XFlush(display_);
}

void X11WindowSystem::requestMove(int rootX, int rootY)
{
    origin_.requestMove(rootX, rootY, NextRequest(display_));
    XMoveWindow(display_, window_, rootX, rootY);
}

void X11WindowSystem::present(const std::uint8_t* pixels, int width, int height, const Region& changed)
{
    if (window_ == 0 || presenter_ == nullptr)
        return;
    // The frame goes out now rather than when the loop next waits: handlers
    // later in the same tick may take a while (starting a tune does at
    // start-up). The presenter writes its requests itself, with nothing read
    // after them; when nothing else was written either, what the loop last
    // read is still all there is. Otherwise Xlib writes and reads once.
    const bool readAfterLastWrite = XNextRequest(display_) == requestAtLastRead_;
    const bool sentAlone = presenter_->present(window_, pixels, width, height, changed);
    if (readAfterLastWrite && sentAlone)
        requestAtLastRead_ = XNextRequest(display_);
    else if (XNextRequest(display_) != requestAtLastRead_)
        sendAndRead();
    if (mapOnPresent_)
        show(); // a remade window appears with its first frame
}

bool X11WindowSystem::windowVisible() const
{
    return window_ != 0 && (mapped_ || mapOnPresent_) && !unmappedByOthers_ && !fullyObscured_;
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

void X11WindowSystem::delayTimerEvents(unsigned milliseconds)
{
    timerDelay_ = std::chrono::milliseconds(milliseconds);
}

} // namespace platform
