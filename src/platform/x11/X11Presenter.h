// X11Presenter: copies 32-bit pixels to a window, through a MIT-SHM image
// when the server offers one, else with XPutImage.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace platform {

// Owns the shared-memory segment and its image. Window thread only.
class X11Presenter {
public:
    enum class Transport { automatic, plain };
    X11Presenter(Display* display, Transport transport = Transport::automatic);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // width × height pixels, bytes blue, green, red, unused, to `drawable` at
    // (0, 0). Does nothing when the screen's pixel format is not 32-bit
    // red/green/blue (reported once).
    void present(Drawable drawable, const std::uint8_t* pixels, int width, int height);
    bool usesSharedMemory() const { return sharedImage_ != nullptr; }

private:
    bool formatSupported();
    bool prepareSharedImage(int width, int height);
    void releaseSharedImage();

    struct SharedSegment;
    Display* display_;
    GC gc_ = nullptr;
    bool sharedMemoryAllowed_;
    bool formatChecked_ = false;
    bool formatOk_ = false;
    XImage* sharedImage_ = nullptr;
    std::unique_ptr<SharedSegment> segment_;
};

} // namespace platform
