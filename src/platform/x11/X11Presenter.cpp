// X11Presenter: MIT-SHM images with an XPutImage fallback.
#include "platform/x11/X11Presenter.h"

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PixelFormat.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

namespace platform {
struct X11Presenter::SharedSegment {
    XShmSegmentInfo info {};
};

X11Presenter::X11Presenter(Display* display, Transport transport)
    : display_(display)
    , sharedMemoryAllowed_(transport == Transport::automatic && XShmQueryExtension(display))
{
}

X11Presenter::~X11Presenter()
{
    releaseSharedImage();
    if (gc_ != nullptr)
        XFreeGC(display_, gc_);
}

bool X11Presenter::formatSupported()
{
    if (formatChecked_)
        return formatOk_;
    formatChecked_ = true;
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    int formatCount = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &formatCount);
    int depthBits = 0;
    for (int index = 0; index < formatCount; ++index) {
        if (formats[index].depth == DefaultDepth(display_, screen))
            depthBits = formats[index].bits_per_pixel;
    }
    XFree(formats);
    formatOk_ = isDirectLayout(
        depthBits, ImageByteOrder(display_), visual->red_mask, visual->green_mask, visual->blue_mask);
    if (!formatOk_)
        std::fprintf(stderr, "the screen is not 32-bit RGB: the window cannot be drawn\n");
    return formatOk_;
}

bool X11Presenter::prepareSharedImage(int width, int height)
{
    if (sharedImage_ != nullptr && sharedImage_->width == width && sharedImage_->height == height)
        return true;
    releaseSharedImage();
    const int screen = DefaultScreen(display_);
    auto segment = std::make_unique<SharedSegment>();
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
        ZPixmap, nullptr, &segment->info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr)
        return false;
    const auto size = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment->info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment->info.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    segment->info.shmaddr = image->data = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
    segment->info.readOnly = False;
    bool attached = false;
    if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) {
        X11ErrorTrap trap(display_);
        attached = XShmAttach(display_, &segment->info) && !trap.failed();
    }
    // Marked for removal now: it goes away once both sides detach.
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (segment->info.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment->info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    sharedImage_ = image;
    segment_ = std::move(segment);
    return true;
}

void X11Presenter::releaseSharedImage()
{
    if (sharedImage_ == nullptr)
        return;
    XShmDetach(display_, &segment_->info);
    XSync(display_, False);
    shmdt(segment_->info.shmaddr);
    sharedImage_->data = nullptr;
    XDestroyImage(sharedImage_);
    sharedImage_ = nullptr;
    segment_.reset();
}

void X11Presenter::present(Drawable drawable, const std::uint8_t* pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || !formatSupported())
        return;
    if (gc_ == nullptr)
        gc_ = XCreateGC(display_, drawable, 0, nullptr);
    const auto rowBytes = static_cast<std::size_t>(width) * directBytesPerPixel;

    if (sharedMemoryAllowed_ && prepareSharedImage(width, height)) {
        for (int row = 0; row < height; ++row)
            std::memcpy(sharedImage_->data + static_cast<std::size_t>(row) * sharedImage_->bytes_per_line,
                pixels + static_cast<std::size_t>(row) * rowBytes, rowBytes);
        XShmPutImage(display_, drawable, gc_, sharedImage_, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height), False);
        // The segment is rewritten next frame: let the server finish reading it.
        XSync(display_, False);
        return;
    }
    sharedMemoryAllowed_ = false;

    // Plain transport: wrap the caller's pixels without copying them.
    const int screen = DefaultScreen(display_);
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
        ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(pixels)), static_cast<unsigned>(width),
        static_cast<unsigned>(height), directBitsPerPixel, static_cast<int>(rowBytes));
    if (image == nullptr)
        return;
    XPutImage(display_, drawable, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height));
    image->data = nullptr; // the pixels stay the caller's
    XDestroyImage(image);
    XFlush(display_);
}

} // namespace platform
