// X11Presenter: a MIT-SHM ring of packed rectangles, with a PutImage fallback.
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
    // The ring holds this many whole frames: the server reads one while the
    // next is written, and one more may be on its way.
    constexpr std::size_t ringFrames = 3;
    // Each rectangle in the ring starts a cache line of its own.
    constexpr std::size_t rectangleAlignment = 64;
    // A frame that changes at most this share of the window (1/n) goes
    // through the connection when it needs no conversion: a few kilobytes
    // copied into the request cost no more than a put from the ring, and
    // bring no completion events (which wake the event loop a moment after
    // the frame that asks for one). Larger frames (the hidden screen's panel,
    // 28 KB on every tick) go through the ring: the server's side costs about
    // the same either way, and the window thread copies them once instead of
    // twice (into the request, then through the socket).
    constexpr std::size_t smallFrameDivisor = 32;

    std::size_t pixelCount(const Region& region)
    {
        std::size_t pixels = 0;
        for (const Rectangle& rectangle : region)
            pixels += static_cast<std::size_t>(rectangle.right - rectangle.left)
                * static_cast<std::size_t>(rectangle.bottom - rectangle.top);
        return pixels;
    }

    std::size_t ringAligned(std::size_t bytes)
    {
        return (bytes + rectangleAlignment - 1) / rectangleAlignment * rectangleAlignment;
    }

    // Bytes a rectangle takes in the ring, magnified, rows packed.
    std::size_t ringBytes(const Rectangle& rectangle, int scale)
    {
        return ringAligned(static_cast<std::size_t>((rectangle.right - rectangle.left) * scale)
            * static_cast<std::size_t>((rectangle.bottom - rectangle.top) * scale) * directBytesPerPixel);
    }
} // namespace

struct X11Presenter::SharedSegment {
    XShmSegmentInfo info {};
    std::size_t capacity = 0;
    // The most one frame takes: a whole frame, magnified.
    std::size_t frameBytes = 0;
};

X11Presenter::X11Presenter(Display* display, Transport transport)
    : display_(display)
    , writer_(display)
    , sharedMemoryAllowed_(transport == Transport::automatic && XShmQueryExtension(display))
{
    int firstEvent = 0;
    int firstError = 0;
    if (sharedMemoryAllowed_
        && !XQueryExtension(display, "MIT-SHM", &sharedMemoryOpcode_, &firstEvent, &firstError))
        sharedMemoryAllowed_ = false;
}

X11Presenter::~X11Presenter()
{
    releaseSharedMemory();
    if (gc_ != nullptr)
        XFreeGC(display_, gc_);
}

void X11Presenter::setFormat(const Format& format)
{
    if (format == format_)
        return;
    const bool sameImages
        = format.visual == format_.visual && format.depth == format_.depth && format.scale == format_.scale;
    format_ = format;
    format_.scale = format.scale < 1 ? 1 : format.scale;
    if (!sameImages) {
        releaseSharedMemory();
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

bool X11Presenter::prepareSharedMemory(int width, int height)
{
    const std::size_t frameBytes = ringBytes({ 0, 0, width, height }, format_.scale);
    if (ring_ != nullptr && ring_->frameBytes == frameBytes)
        return true;
    releaseSharedMemory();
    // A smaller ring, should the system refuse the size, only holds frames back more often.
    for (std::size_t frames = ringFrames; frames > 0 && ring_ == nullptr; --frames)
        ring_ = createSegment(frameBytes * frames);
    if (ring_ == nullptr)
        return false;
    ring_->frameBytes = frameBytes;
    return true;
}

std::unique_ptr<X11Presenter::SharedSegment> X11Presenter::createSegment(std::size_t bytes)
{
    auto segment = std::make_unique<SharedSegment>();
    segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->info.shmid < 0)
        return nullptr;
    segment->info.shmaddr = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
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
        return nullptr;
    }
    segment->capacity = bytes;
    return segment;
}

void X11Presenter::releaseSharedMemory()
{
    if (ring_ == nullptr)
        return;
    XShmDetach(display_, &ring_->info);
    XSync(display_, False);
    shmdt(ring_->info.shmaddr);
    ring_.reset();
    ringHead_ = 0;
    unread_.clear();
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

    const bool shared = sharedMemoryAllowed_ && prepareSharedMemory(width, height);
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
            return XNextRequest(display_)
                == firstRequest; // held: the next present sends it, with what changes by then
    } else {
        presentPlain(drawable, pixels, width, height, changed_.rectangles());
        writer_.send();
    }
    changed_.clear();
    return writer_.firstOfLastBatch() == firstRequest && writer_.lastSendAlone();
}

void X11Presenter::forgetRead()
{
    const unsigned long processed = LastKnownRequestProcessed(display_);
    while (!unread_.empty() && unread_.front().lastPut <= processed)
        unread_.pop_front();
}

bool X11Presenter::spansUnread(std::size_t begin, std::size_t end) const
{
    return std::any_of(unread_.begin(), unread_.end(),
        [&](const Span& span) { return span.begin < end && begin < span.end; });
}

bool X11Presenter::placeFree(std::size_t begin, std::size_t end)
{
    forgetRead();
    if (!spansUnread(begin, end))
        return true;
    // A completion may be waiting on the connection already: read what is
    // there without waiting (the events stay queued for the event loop).
    XEventsQueued(display_, QueuedAfterReading);
    forgetRead();
    return !spansUnread(begin, end);
}

bool X11Presenter::completionNeeded(std::size_t begin, std::size_t end) const
{
    // The next frame goes at `end` or, when it does not fit before the ring's
    // end, at its start; a frame at most a whole one. Whatever it may land on
    // must be covered by a completion asked for by then, or it could wait for
    // one that never comes: this frame asks when that is not so. (This
    // frame's own place counts as not covered.)
    const std::size_t capacity = ring_->capacity;
    const std::size_t reach = ring_->frameBytes;
    const auto uncovered = [&](std::size_t from, std::size_t to) {
        if (begin < to && from < end)
            return true;
        return std::any_of(unread_.begin(), unread_.end(), [&](const Span& span) {
            return span.lastPut > completionAsked_ && span.begin < to && from < span.end;
        });
    };
    if (uncovered(end, std::min(capacity, end + reach)))
        return true;
    return end + reach > capacity && uncovered(0, reach);
}

bool X11Presenter::presentShared(Drawable drawable, const std::uint8_t* pixels, const Region& changed)
{
    // The rectangles go one after another into the ring. Overlapping ones
    // could add up to more than a whole frame: then their bounding box goes
    // instead.
    const int scale = format_.scale;
    Region box;
    const Region* rectangles = &changed;
    std::size_t bytes = 0;
    for (const Rectangle& rectangle : changed)
        bytes += ringBytes(rectangle, scale);
    if (bytes > ring_->frameBytes) {
        box.push_back(regionBounds(changed));
        rectangles = &box;
        bytes = ringBytes(box.front(), scale);
    }
    // The server may still be reading the frame that was there a lap ago.
    // Rather than wait for it, the frame is held back until a later present:
    // the loop never blocks on the server.
    const std::size_t begin = ringHead_ + bytes <= ring_->capacity ? ringHead_ : 0;
    const std::size_t end = begin + bytes;
    if (!placeFree(begin, end))
        return false;
    // A completion event's arrival (read by the event loop, which wakes for
    // it) tells Xlib that every put before it has been read, without a round
    // trip.
    const bool askCompletion = completionNeeded(begin, end);
    auto* ring = reinterpret_cast<std::uint8_t*>(ring_->info.shmaddr);
    std::size_t offset = begin;
    for (std::size_t put = 0; put < rectangles->size(); ++put) {
        const Rectangle& rectangle = (*rectangles)[put];
        const auto stride
            = static_cast<std::size_t>((rectangle.right - rectangle.left) * scale) * directBytesPerPixel;
        convert(pixels, lastWidth_, ring + offset, stride, rectangle, rectangle.left, rectangle.top);
        addSharedPut(drawable, offset, rectangle, askCompletion && put + 1 == rectangles->size());
        offset += ringBytes(rectangle, scale);
    }
    const unsigned long lastPut = writer_.send();
    unread_.push_back({ begin, end, lastPut });
    ringHead_ = end;
    if (askCompletion)
        completionAsked_ = lastPut;
    return true;
}

bool X11Presenter::awaitsCompletion() const
{
    return completionAsked_ != 0 && LastKnownRequestProcessed(display_) < completionAsked_;
}

void X11Presenter::convert(const std::uint8_t* pixels, int width, std::uint8_t* image, std::size_t stride,
    const Rectangle& rectangle, int left, int top) const
{
    FrameTarget target;
    target.data = image;
    target.stride = stride;
    target.scale = format_.scale;
    target.opacity = format_.opacity;
    target.left = left;
    target.top = top;
    convertRectangle(pixels, width, rectangle, target);
}

void X11Presenter::addSharedPut(
    Drawable drawable, std::size_t offset, const Rectangle& rectangle, bool completion)
{
    // The rectangle fills the image it is cut from, so the server puts it
    // straight from the segment.
    const int scale = format_.scale;
    xShmPutImageReq request {};
    request.reqType = static_cast<CARD8>(sharedMemoryOpcode_);
    request.shmReqType = X_ShmPutImage;
    request.length = sz_xShmPutImageReq / 4;
    request.drawable = static_cast<CARD32>(drawable);
    request.gc = static_cast<CARD32>(XGContextFromGC(gc_));
    request.totalWidth = static_cast<CARD16>((rectangle.right - rectangle.left) * scale);
    request.totalHeight = static_cast<CARD16>((rectangle.bottom - rectangle.top) * scale);
    request.srcX = 0;
    request.srcY = 0;
    request.srcWidth = request.totalWidth;
    request.srcHeight = request.totalHeight;
    request.dstX = static_cast<INT16>(rectangle.left * scale);
    request.dstY = static_cast<INT16>(rectangle.top * scale);
    request.depth = static_cast<CARD8>(depth());
    request.format = ZPixmap;
    request.sendEvent = completion ? xTrue : xFalse;
    request.shmseg = static_cast<CARD32>(ring_->info.shmseg);
    request.offset = static_cast<CARD32>(offset);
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
