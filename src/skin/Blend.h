// The blend of the skin over the captured screen.
#pragma once

#include <cstdint>

namespace skin {

// For every pixel: a = alpha × (1/255); colour byte = a × skin + (1 − a) ×
// captured, in double precision, truncated. The target's alpha bytes are not
// written. All three buffers are width × height pixels of 4 bytes, blue-first.
void blendSkinOverCapture(const std::uint8_t* pristineSkin, const std::uint8_t* captured,
    std::uint8_t* target, int width, int height);

} // namespace skin
