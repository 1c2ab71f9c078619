// The skin-over-screen blend in double precision.
#include "skin/Blend.h"

#include "platform/PixelWords.h"

#include <cstddef>

namespace skin {
namespace {
    constexpr int colourBytes = 3;
    // The double nearest to 1/255; the blend multiplies by it rather than dividing.
    constexpr double oneOver255 = 0.00392156862745098;
} // namespace

void blendSkinOverCapture(const std::uint8_t* pristineSkin, const std::uint8_t* captured,
    std::uint8_t* target, int width, int height)
{
    // A non-positive size writes nothing.
    if (width <= 0 || height <= 0)
        return;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const std::size_t base = pixel * platform::bytesPerPixel;
        // Example: alpha 128, skin 200, captured 100 gives a ≈ 0.502, then 0.502 × 200 + 0.498 ×
        // 100 ≈ 150.2, stored as 150 after truncation.
        const double a = pristineSkin[base + platform::alphaByte] * oneOver255;
        const double inverse = 1.0 - a;
        // Only the three colour bytes are blended; the fourth byte of each target pixel keeps what
        // it held.
        for (int channel = 0; channel < colourBytes; ++channel) {
            const double skinPart = a * pristineSkin[base + channel];
            const double screenPart = inverse * captured[base + channel];
            target[base + channel] = static_cast<std::uint8_t>(skinPart + screenPart);
        }
    }
}

} // namespace skin
