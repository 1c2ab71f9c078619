// One pixel of four bytes read and written as a 32-bit word, whatever its
// alignment: what pixel row loops use so the compiler can vectorise them.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform {

inline std::uint32_t loadPixel(const std::uint8_t* bytes)
{
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline void storePixel(std::uint8_t* bytes, std::uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

} // namespace platform
