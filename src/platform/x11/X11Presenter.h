// X11Presenter: copies 32-bit pixels to a window, through a MIT-SHM image
// when the server offers one, else with XPutImage; magnified and with the
// window's own alpha where the window asks for it.
#pragma once

#include "platform/ChangedArea.h"
#include "platform/x11/X11RequestWriter.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

// Owns a shared-memory segment used as a ring: each frame's changed
// rectangles are copied into it one after another, each packed at its own
// width (so the server puts it straight from there, with no image of the
// whole frame to cut it from), and the server's reading of one frame
// overlaps the writing of the next. Completion events, not round trips, tell
// when a part of the ring may be written again; one is asked for only when
// the next frame could land on parts no asked completion covers yet, about
// twice a lap. A frame whose place is still being read is held back for the
// next present instead of waiting. A frame that changes only a small part of
// a plain window goes in PutImage requests instead. Window thread only. The
// image requests are put together here and written at once, straight to the
// socket (X11RequestWriter): nothing is read from the connection for them.
// The completion events arrive through the caller's event loop, which must
// read the connection (they need no handling).
class X11Presenter {
public:
    enum class Transport { automatic, plain };
    X11Presenter(Display* display, Transport transport = Transport::automatic);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // How frames reach the drawable: its visual and depth (null visual: the
    // screen's default), the magnification, and for a window with its own
    // alpha the frame's opacities (frame width × height, kept by the caller
    // while they are in use). A change sends the next frame whole.
    struct Format {
        Visual* visual = nullptr;
        int depth = 0;
        int scale = 1;
        const std::uint8_t* opacity = nullptr;
        bool operator==(const Format&) const = default;
    };
    void setFormat(const Format& format);

    // width × height pixels, bytes blue, green, red, unused, to `drawable` at
    // (0, 0), each pixel as scale × scale pixels there. Only the `changed` rectangles are sent, unless the
    // drawable, the size or the transport changed or invalidate was called: then the whole frame. Does
    // nothing when the screen's pixel format is not 32-bit red/green/blue (reported once). True when the
    // present made no Xlib request and its own went out without xcb (which may read while it writes): then
    // the connection was not read, and what its reader had seen is all there is.
    bool present(Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed);
    // The drawable lost its contents (an Expose): the next frame goes whole.
    void invalidate() { wholeFrameNeeded_ = true; }
    // A frame was held back (its place in the ring still being read by the server):
    // the next present sends its rectangles too.
    bool holdsFrame() const { return !changed_.empty(); }
    // A completion event asked for has not been read yet. It needs no
    // handling; it only has to be read before the ring comes round to the
    // frames it covers.
    bool awaitsCompletion() const;
    bool usesSharedMemory() const { return ring_ != nullptr; }

private:
    bool formatSupported();
    Visual* visual() const;
    int depth() const;
    // `rectangle` of the frame into an image whose first pixel is frame
    // pixel (left, top).
    void convert(const std::uint8_t* pixels, int width, std::uint8_t* image, std::size_t stride,
        const Rectangle& rectangle, int left = 0, int top = 0) const;
    bool prepareSharedMemory(int width, int height);
    void releaseSharedMemory();

    struct SharedSegment;
    std::unique_ptr<SharedSegment> createSegment(std::size_t bytes);
    // A frame's place in the ring and what it holds.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        unsigned long lastPut = 0; // the last request that reads it
    };
    void forgetRead();
    bool spansUnread(std::size_t begin, std::size_t end) const;
    bool placeFree(std::size_t begin, std::size_t end);
    bool completionNeeded(std::size_t begin, std::size_t end) const;
    // False when the frame is held back.
    bool presentShared(Drawable drawable, const std::uint8_t* pixels, const Region& changed);
    void presentPlain(
        Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed);
    // PutImage requests for a rectangle (in image pixels) of an image whose
    // rows are `stride` bytes apart, in bands of rows that each fit a request.
    void addPlainPuts(Drawable drawable, const std::uint8_t* image, std::size_t stride, int x, int y,
        int width, int height);
    void addSharedPut(Drawable drawable, std::size_t offset, const Rectangle& rectangle, bool completion);

    Display* display_;
    X11RequestWriter writer_;
    int sharedMemoryOpcode_ = 0; // MIT-SHM's major opcode
    Format format_;
    GC gc_ = nullptr;
    bool sharedMemoryAllowed_;
    bool formatChecked_ = false;
    bool formatOk_ = false;
    std::unique_ptr<SharedSegment> ring_;
    std::size_t ringHead_ = 0; // where the next frame goes, unless it must start the ring again
    std::deque<Span> unread_; // frames in the ring the server may not have read yet, oldest first
    unsigned long completionAsked_ = 0; // the request that asked for the last completion event
    bool wholeFrameNeeded_ = true;
    Drawable lastDrawable_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    ChangedArea changed_; // this frame's rectangles, clipped, with those of a frame held back
    std::vector<std::uint8_t>
        plainImage_; // the converted frame when the caller's pixels cannot go as they are
};

} // namespace platform
