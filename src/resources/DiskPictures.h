// DiskPictures: every picture the program reads from a disk, with the size and
// depth its reader asks for, and the check that a TGA file fits its reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace resources {

enum class TgaKind {
    bgr24, // read by loadTga24
    bgra32, // read by loadTga32
};

struct DiskPicture {
    const char* name;
    int width;
    int height;
    TgaKind kind;
};

// In the order the default disk packs them, which is the order the program reads them.
inline constexpr std::array<DiskPicture, 27> diskPictures { {
    { "main.tga", 350, 368, TgaKind::bgra32 },
    { "prev1.tga", 13, 26, TgaKind::bgr24 },
    { "prev2.tga", 13, 26, TgaKind::bgr24 },
    { "stop_1.tga", 12, 19, TgaKind::bgr24 },
    { "stop_2.tga", 12, 19, TgaKind::bgr24 },
    { "play_1.tga", 13, 15, TgaKind::bgr24 },
    { "play_2.tga", 13, 15, TgaKind::bgr24 },
    { "next_1.tga", 17, 24, TgaKind::bgr24 },
    { "next_2.tga", 17, 24, TgaKind::bgr24 },
    { "quit_1.tga", 13, 16, TgaKind::bgr24 },
    { "quit_2.tga", 13, 16, TgaKind::bgr24 },
    { "mini_1.tga", 13, 16, TgaKind::bgr24 },
    { "mini_2.tga", 13, 16, TgaKind::bgr24 },
    { "eq_1.tga", 52, 32, TgaKind::bgr24 },
    { "eq_2.tga", 52, 32, TgaKind::bgr24 },
    { "eq_3.tga", 52, 32, TgaKind::bgr24 },
    { "eq_4.tga", 52, 32, TgaKind::bgr24 },
    { "eq_5.tga", 52, 32, TgaKind::bgr24 },
    { "bot1.tga", 39, 53, TgaKind::bgra32 },
    { "bot2.tga", 39, 53, TgaKind::bgra32 },
    { "bot3.tga", 39, 53, TgaKind::bgra32 },
    { "bot4.tga", 39, 53, TgaKind::bgra32 },
    { "bot5.tga", 39, 53, TgaKind::bgra32 },
    { "bot6.tga", 39, 53, TgaKind::bgra32 },
    { "bot7.tga", 39, 53, TgaKind::bgra32 },
    { "bot8.tga", 39, 53, TgaKind::bgra32 },
    { "back.tga", 156, 45, TgaKind::bgr24 },
} };

// The picture of that exact name, or null.
const DiskPicture* diskPictureNamed(std::string_view name);

// Why `file` would not show as `picture` (tgaProblem at the picture's size and
// depth), or empty when it would.
std::string tgaPictureProblem(std::span<const std::uint8_t> file, const DiskPicture& picture);

} // namespace resources
