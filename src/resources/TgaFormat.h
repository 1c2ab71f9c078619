// The uncompressed TGA files the program reads its pictures from: the header,
// the check that a file holds exactly the picture a reader wants, and the
// decoding of its pixels.
#pragma once

#include "resources/Pixmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace resources {

inline constexpr std::size_t tgaHeaderSize = 18;

// The header of a TGA file, its fields in file order (multi-byte fields little-endian).
struct TgaHeader {
    std::uint8_t identificationLength = 0; // bytes of free text after the header
    std::uint8_t colourMapType = 0; // 0: no colour map
    std::uint8_t imageType = 0; // 2: uncompressed true colour
    std::uint16_t colourMapFirst = 0; // colour map fields: unused without a colour map
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    std::uint16_t xOrigin = 0; // where the picture would lie on a screen: not used
    std::uint16_t yOrigin = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t descriptor = 0; // bits 3-0 alpha bits, 4 right to left, 5 top row first, 7-6 interleaving
};

inline constexpr std::uint8_t tgaUncompressedTrueColour = 2;

// The header at the start of `file`, or nothing when the file is shorter than one.
std::optional<TgaHeader> readTgaHeader(std::span<const std::uint8_t> file);

// The depth a picture of that pixel order is stored at: red-first pictures come
// from 24-bit files (blue, green, red), blue-first ones from 32-bit files
// (blue, green, red, alpha).
int tgaBitsPerPixel(PixelOrder order);

// Why `file` does not hold a width × height picture for `order` (an
// uncompressed true-colour TGA without identification text or colour map, at
// the order's depth, bottom row first, left to right, every pixel present),
// or empty when it does. Bytes after the pixels (a TGA footer) are allowed.
std::string tgaProblem(std::span<const std::uint8_t> file, int width, int height, PixelOrder order);

// Decodes `file` into `picture.pixels` (allocated by the caller for
// picture.width × picture.height) in the picture's order, rows top-down.
// When tgaProblem finds a problem, gives it and leaves the pixels untouched.
std::string decodeTga(std::span<const std::uint8_t> file, const Picture& picture);

} // namespace resources
