// The "format" that XChangeProperty, XGetWindowProperty and client messages
// take: the size in bits of a property's elements, 8 for strings and 32 for
// atoms, cardinals and windows (which Xlib passes as longs).
#pragma once

namespace platform {

inline constexpr int formatBits8 = 8;
inline constexpr int formatBits32 = 32;

} // namespace platform
