// X11Presenter: copies 32-bit pixels to a window, through a MIT-SHM image
// when the server offers one, else with XPutImage.
#pragma once

#include "platform/ChangedArea.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Owns the shared-memory segments and their images. Frames go to the
// segments in turn, so the server's reading of one frame overlaps the
// writing of the next and a round trip is needed only every few frames.
// A frame copies into its segment and sends only its changed rectangles.
// Window thread only.
class X11Presenter {
public:
    enum class Transport { automatic, plain };
    X11Presenter(Display* display, Transport transport = Transport::automatic);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // width × height pixels, bytes blue, green, red, unused, to `drawable` at
    // (0, 0). Only the `changed` rectangles are sent, unless the drawable, the
    // size or the transport changed or invalidate was called: then the whole
    // frame. Does nothing when the screen's pixel format is not 32-bit
    // red/green/blue (reported once).
    void present(Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed);
    // The drawable lost its contents (an Expose): the next frame goes whole.
    void invalidate() { wholeFrameNeeded_ = true; }
    bool usesSharedMemory() const { return !segments_.empty(); }

private:
    bool formatSupported();
    bool prepareSharedImages(int width, int height);
    void releaseSharedImages();

    struct SharedSegment;
    std::unique_ptr<SharedSegment> createSegment(int width, int height);
    void presentShared(Drawable drawable, const std::uint8_t* pixels, const Region& changed);
    void presentPlain(
        Drawable drawable, const std::uint8_t* pixels, int width, int height, const Region& changed);

    Display* display_;
    GC gc_ = nullptr;
    bool sharedMemoryAllowed_;
    bool formatChecked_ = false;
    bool formatOk_ = false;
    std::vector<std::unique_ptr<SharedSegment>> segments_;
    std::size_t nextSegment_ = 0;
    bool wholeFrameNeeded_ = true;
    Drawable lastDrawable_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    ChangedArea changed_; // this frame's rectangles, clipped
};

} // namespace platform
