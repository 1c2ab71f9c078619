// DibSurface: allocation, copy to the window, release.
#include "skin/DibSurface.h"

#include "platform/MessageBox.h"
#include "platform/PixelWords.h"
#include "platform/WindowSystem.h"

#include <cstdlib>
#include <new>

namespace skin {

// Delegates with Report::messageBox, so this form reports a failed allocation before ending the
// process.
DibSurface::DibSurface(int width_, int height_)
    : DibSurface(width_, height_, Report::messageBox)
{
}

DibSurface::DibSurface(int width_, int height_, Report report)
    : width(width_)
    , height(height_)
{
    // A non-positive size allocates nothing and leaves bits null, so it ends the process below
    // just as a failed allocation does.
    if (width > 0 && height > 0) {
        const auto size
            = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * platform::bytesPerPixel;
        // The () value-initialises every byte, so the surface starts all zero; nothrow turns a
        // failed allocation into null instead of an exception.
        storage_.reset(new (std::nothrow) std::uint8_t[size]());
    }
    bits = storage_.get();
    if (bits == nullptr) {
        // Nothing may be drawn into a surface without memory: the program ends.
        if (report == Report::messageBox)
            platform::showMessageBox("fljewkfew", "glkjgrlkjgerljk");
        std::exit(EXIT_FAILURE);
    }
}

int DibSurface::blitTo(platform::WindowSystem& system, const platform::Region& changed) const
{
    // After destroy, bits is null and nothing is presented; 0 says so, 1 that the pixels went to
    // the window system.
    if (bits == nullptr)
        return 0;
    system.present(bits, width, height, changed);
    return 1;
}

void DibSurface::destroy()
{
    // width and height keep their values; only the pixels are released.
    storage_.reset();
    bits = nullptr;
}

} // namespace skin
