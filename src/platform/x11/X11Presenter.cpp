// X11Presenter: MIT-SHM images with a PutImage fallback.
#include "platform/x11/X11Presenter.h"

#include "platform/x11/FrameConversion.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PixelFormat.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shmproto.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {
    // Frames in flight: the server reads one segment while the next is written.
    constexpr std::size_t segmentCount = 3;
    // A frame that changes at most this share of the window (1/n) goes
    // through the connection when it needs no conversion: a few kilobytes
    // copied into the request cost less than the segment's completion event,
    // which wakes the event loop a moment after every round of segments.
    // Larger frames (the hidden screen's panel, 27 KB on every tick) cost
    // both sides less through a segment than copied through the socket.
    constexpr std::size_t smallFrameDivisor = 32;

    std::size_t pixelCount(const Region& region)
    {
        std::size_t pixels = 0;
        for (const Rectangle& rectangle : region)
            pixels += static_cast<std::size_t>(rectangle.right - rectangle.left)
                * static_cast<std::size_t>(rectangle.bottom - rectangle.top);
        return pixels;
    }
} // namespace

struct X11Presenter::SharedSegment {
    XShmSegmentInfo info {};
    XImage* image = nullptr;
    // The last request that put this segment on screen; the segment may be
    // rewritten once the server has processed it.
    unsigned long lastPut = 0;
};

X11Presenter::X11Presenter(Display* display, Transport transport)
    : display_(display)
    , writer_(display)
    , sharedMemoryAllowed_(transport == Transport::automatic && XShmQueryExtension(display))
{
    int firstEvent = 0;
    int firstError = 0;
    if (sharedMemoryAllowed_ && !XQueryExtension(display, "MIT-SHM", &sharedMemoryOpcode_, &firstEvent, &firstError))
        sharedMemoryAllowed_ = false;
}

X11Presenter::~X11Presenter()
{
    releaseSharedImages();
    if (gc_ != nullptr)
        XFreeGC(display_, gc_);
}

void X11Presenter::setFormat(const Format& format)
{
    if (format == format_)
        return;
    const bool sameImages = format.visual == format_.visual && format.depth == format_.depth
        && format.scale == format_.scale;
    format_ = format;
    format_.scale = format.scale < 1 ? 1 : format.scale;
    if (!sameImages) {
        releaseSharedImages();
        if (gc_ != nullptr)
            XFreeGC(display_, gc_); // made for a drawable of the old depth
        gc_ = nullptr;
        formatChecked_ = false;
    }
    wholeFrameNeeded_ = true;
}

Visual* X11Presenter::visual() const
{
    return format_.visual != nullptr ? format_.visual : DefaultVisual(display_, DefaultScreen(display_));
}

int X11Presenter::depth() const
{
    return format_.visual != nullptr ? format_.depth : DefaultDepth(display_, DefaultScreen(display_));
}

bool X11Presenter::formatSupported()
{
    if (formatChecked_)
        return formatOk_;
    formatChecked_ = true;
    Visual* visual = this->visual();
    int formatCount = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &formatCount);
    int depthBits = 0;
    for (int index = 0; index < formatCount; ++index) {
        if (formats[index].depth == depth())
            depthBits = formats[index].bits_per_pixel;
    }
    XFree(formats);
    formatOk_ = isDirectLayout(
        depthBits, ImageByteOrder(display_), visual->red_mask, visual->green_mask, visual->blue_mask);
    if (!formatOk_)
        std::fprintf(stderr, "the screen is not 32-bit RGB: the window cannot be drawn\n");
    return formatOk_;
}

bool X11Presenter::prepareSharedImages(int width, int height)
{
    width *= format_.scale;
    height *= format_.scale;
    if (!segments_.empty() && segments_.front()->image->width == width
        && segments_.front()->image->height == height)
        return true;
    releaseSharedImages();
    for (std::size_t index = 0; index < segmentCount; ++index) {
        auto segment = createSegment(width, height);
        if (segment == nullptr)
            break; // fewer segments only mean more round trips
        segments_.push_back(std::move(segment));
    }
    nextSegment_ = 0;
    return !segments_.empty();
}

std::unique_ptr<X11Presenter::SharedSegment> X11Presenter::createSegment(int width, int height)
{
    auto segment = std::make_unique<SharedSegment>();
    XImage* image = XShmCreateImage(display_, visual(), static_cast<unsigned>(depth()), ZPixmap, nullptr, &segment->info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr)
        return nullptr;
    const auto size = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment->info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment->info.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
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
        return nullptr;
    }
    segment->image = image;
    return segment;
}

void X11Presenter::releaseSharedImages()
{
    if (segments_.empty())
        return;
    for (const auto& segment : segments_)
        XShmDetach(display_, &segment->info);
    XSync(display_, False);
    for (const auto& segment : segments_) {
        shmdt(segment->info.shmaddr);
        segment->image->data = nullptr;
        XDestroyImage(segment->image);
    }
    segments_.clear();
}

bool X11Presenter::present(
    Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed)
{
    if (width <= 0 || height <= 0)
        return true;
    // Requests Xlib makes from here on (the first frame's set-up) are
    // written by xcb before the frame's own.
    const unsigned long firstRequest = XNextRequest(display_);
    if (!formatSupported())
        return XNextRequest(display_) == firstRequest;
    if (gc_ == nullptr)
        gc_ = XCreateGC(display_, drawable, 0, nullptr);
    if (drawable != lastDrawable_ || width != lastWidth_ || height != lastHeight_) {
        lastDrawable_ = drawable;
        lastWidth_ = width;
        lastHeight_ = height;
        wholeFrameNeeded_ = true;
    }

    const bool shared = sharedMemoryAllowed_ && prepareSharedImages(width, height);
    if (!shared && sharedMemoryAllowed_) {
        sharedMemoryAllowed_ = false; // the plain transport from now on, starting whole
        wholeFrameNeeded_ = true;
    }
    // A frame held back earlier still owes its rectangles: they go with these.
    if (wholeFrameNeeded_) {
        changed_.resize(width, height);
        changed_.addAll();
    } else {
        changed_.add(changed);
    }
    wholeFrameNeeded_ = false;
    if (changed_.empty())
        return XNextRequest(display_) == firstRequest; // the window already shows this frame

    const bool direct = format_.scale == 1 && format_.opacity == nullptr;
    const bool small = pixelCount(changed_.rectangles()) * smallFrameDivisor
        <= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (shared && !(direct && small)) {
        if (!presentShared(drawable, pixels, changed_.rectangles()))
            return XNextRequest(display_) == firstRequest; // held: the next present sends it, with what changes by then
    } else {
        presentPlain(drawable, pixels, width, height, changed_.rectangles());
        writer_.send();
    }
    changed_.clear();
    return writer_.firstOfLastBatch() == firstRequest && writer_.lastSendAlone();
}

bool X11Presenter::segmentFree(const SharedSegment& segment) const
{
    if (LastKnownRequestProcessed(display_) >= segment.lastPut)
        return true;
    // A completion may be waiting on the connection already: read what is
    // there without waiting (the events stay queued for the event loop).
    XEventsQueued(display_, QueuedAfterReading);
    return LastKnownRequestProcessed(display_) >= segment.lastPut;
}

bool X11Presenter::presentShared(Drawable drawable, const std::uint8_t* pixels, const Region& changed)
{
    // The server may still be reading this segment's last frame. Rather than
    // wait for it, the frame is held back until a later present: the loop
    // never blocks on the server.
    const std::size_t index = nextSegment_;
    SharedSegment& segment = *segments_[index];
    if (!segmentFree(segment))
        return false;
    nextSegment_ = (nextSegment_ + 1) % segments_.size();
    // Only the rectangles put from this segment need to be current in it.
    XImage& image = *segment.image;
    for (const Rectangle& rectangle : changed)
        convert(pixels, lastWidth_, reinterpret_cast<std::uint8_t*>(image.data),
            static_cast<std::size_t>(image.bytes_per_line), rectangle);
    // Once a round the last put asks for a completion event. Its arrival
    // (read by the event loop, which wakes for it) tells Xlib that every put
    // of the round before it has been read, so each segment is known free
    // before its turn comes again, without a round trip.
    const bool askCompletion = index == 0;
    for (std::size_t put = 0; put < changed.size(); ++put)
        addSharedPut(drawable, segment, changed[put], askCompletion && put + 1 == changed.size());
    segment.lastPut = writer_.send();
    if (askCompletion)
        completionAsked_ = segment.lastPut;
    return true;
}

bool X11Presenter::awaitsCompletion() const
{
    return completionAsked_ != 0 && LastKnownRequestProcessed(display_) < completionAsked_;
}

void X11Presenter::convert(const std::uint8_t* pixels, int width, std::uint8_t* image, std::size_t stride,
    const Rectangle& rectangle) const
{
    FrameTarget target;
    target.data = image;
    target.stride = stride;
    target.scale = format_.scale;
    target.opacity = format_.opacity;
    convertRectangle(pixels, width, rectangle, target);
}

void X11Presenter::addSharedPut(
    Drawable drawable, const SharedSegment& segment, const Rectangle& rectangle, bool completion)
{
    const int scale = format_.scale;
    xShmPutImageReq request {};
    request.reqType = static_cast<CARD8>(sharedMemoryOpcode_);
    request.shmReqType = X_ShmPutImage;
    request.length = sz_xShmPutImageReq / 4;
    request.drawable = static_cast<CARD32>(drawable);
    request.gc = static_cast<CARD32>(XGContextFromGC(gc_));
    request.totalWidth = static_cast<CARD16>(segment.image->width);
    request.totalHeight = static_cast<CARD16>(segment.image->height);
    request.srcX = static_cast<CARD16>(rectangle.left * scale);
    request.srcY = static_cast<CARD16>(rectangle.top * scale);
    request.srcWidth = static_cast<CARD16>((rectangle.right - rectangle.left) * scale);
    request.srcHeight = static_cast<CARD16>((rectangle.bottom - rectangle.top) * scale);
    request.dstX = static_cast<INT16>(request.srcX);
    request.dstY = static_cast<INT16>(request.srcY);
    request.depth = static_cast<CARD8>(segment.image->depth);
    request.format = ZPixmap;
    request.sendEvent = completion ? xTrue : xFalse;
    request.shmseg = static_cast<CARD32>(segment.info.shmseg);
    request.offset = 0; // the image starts the segment
    std::memcpy(writer_.add(sz_xShmPutImageReq), &request, sz_xShmPutImageReq);
}

void X11Presenter::addPlainPuts(
    Drawable drawable, const std::uint8_t* image, std::size_t stride, int x, int y, int width, int height)
{
    const auto rowBytes = static_cast<std::size_t>(width) * directBytesPerPixel;
    // A whole frame can be larger than one request may be.
    const int bandRows = static_cast<int>(
        std::max<std::size_t>(1, (writer_.maximumRequestBytes() - sz_xPutImageReq) / rowBytes));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const std::size_t bytes = sz_xPutImageReq + rowBytes * static_cast<std::size_t>(rows);
        xPutImageReq request {};
        request.reqType = X_PutImage;
        request.format = ZPixmap;
        request.length = static_cast<CARD16>(bytes / 4);
        request.drawable = static_cast<CARD32>(drawable);
        request.gc = static_cast<CARD32>(XGContextFromGC(gc_));
        request.width = static_cast<CARD16>(width);
        request.height = static_cast<CARD16>(rows);
        request.dstX = static_cast<INT16>(x);
        request.dstY = static_cast<INT16>(y + top);
        request.depth = static_cast<CARD8>(depth());
        std::uint8_t* out = writer_.add(bytes);
        std::memcpy(out, &request, sz_xPutImageReq);
        out += sz_xPutImageReq;
        const std::uint8_t* row = image + static_cast<std::size_t>(y + top) * stride
            + static_cast<std::size_t>(x) * directBytesPerPixel;
        for (int line = 0; line < rows; ++line, row += stride, out += rowBytes)
            std::memcpy(out, row, rowBytes);
    }
}

void X11Presenter::presentPlain(
    Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed)
{
    // Plain frames go from the caller's pixels; magnified or alpha frames
    // are converted into an image of our own first.
    const bool direct = format_.scale == 1 && format_.opacity == nullptr;
    const int scale = format_.scale;
    const std::size_t stride = static_cast<std::size_t>(width * scale) * directBytesPerPixel;
    const std::uint8_t* image = pixels;
    if (!direct) {
        plainImage_.resize(stride * static_cast<std::size_t>(height * scale));
        image = plainImage_.data();
    }
    for (const Rectangle& rectangle : changed) {
        if (!direct)
            convert(pixels, width, plainImage_.data(), stride, rectangle);
        addPlainPuts(drawable, image, stride, rectangle.left * scale, rectangle.top * scale,
            (rectangle.right - rectangle.left) * scale, (rectangle.bottom - rectangle.top) * scale);
    }
}

} // namespace platform
