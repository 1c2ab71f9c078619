// The uncompressed TGA files the program reads its pictures from.
#pragma once

#include <cstddef>

namespace resources {

// Identification length, colour map type, image type, colour map fields
// (5 bytes), x and y origin, width, height, bits per pixel, descriptor.
inline constexpr std::size_t tgaHeaderSize = 18;

} // namespace resources
