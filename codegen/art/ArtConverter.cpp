// Build tool: turns the pointer and icon text art into a C++ source file, and
// the icon into PNG files of any size for the desktop's icon theme.
//   artconverter ARROW.txt HAND.txt ICON.txt OUTPUT.cpp
//   artconverter --png ICON.txt SIZE OUTPUT.png
// Pointer art: 32 lines of 32 characters ('#' black, 'o' white, '.' clear) and
// a "hotspot X Y" line. Icon art: 32 lines of 32 characters, '.' clear and
// every other character named by a "colour C RRGGBB" line. Lines starting with
// '#' followed by a space are comments.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int artSize = 32;

struct Art {
    std::vector<std::string> rows;
    int hotSpotX = -1;
    int hotSpotY = -1;
    std::map<char, std::uint32_t> colours;
};

bool fail(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "artconverter: %s: %s\n", path.c_str(), why.c_str());
    return false;
}

bool readArt(const std::string& path, Art& art)
{
    std::ifstream in(path);
    if (!in)
        return fail(path, "cannot be read");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0 || line == "#")
            continue;
        std::istringstream words(line);
        std::string keyword;
        if (line.rfind("hotspot ", 0) == 0) {
            words >> keyword >> art.hotSpotX >> art.hotSpotY;
        } else if (line.rfind("colour ", 0) == 0) {
            std::string character;
            std::string hex;
            words >> keyword >> character >> hex;
            if (character.size() != 1 || hex.size() != 6)
                return fail(path, "bad colour line: " + line);
            art.colours[character[0]]
                = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
        } else {
            if (static_cast<int>(line.size()) != artSize)
                return fail(path, "a row is not 32 characters: " + line);
            art.rows.push_back(line);
        }
    }
    if (static_cast<int>(art.rows.size()) != artSize)
        return fail(path, "not 32 rows");
    return true;
}

void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t index = 0; index < bytes.size(); ++index)
        out << (index % 16 == 0 ? "\n        " : " ") << static_cast<int>(bytes[index]) << ',';
}

bool writeCursor(std::ostream& out, const std::string& path, const std::string& name)
{
    Art art;
    if (!readArt(path, art))
        return false;
    if (art.hotSpotX < 0 || art.hotSpotX >= artSize || art.hotSpotY < 0 || art.hotSpotY >= artSize)
        return fail(path, "no hot spot inside the picture");
    std::vector<std::uint8_t> colour(artSize * artSize / 8, 0);
    std::vector<std::uint8_t> mask(artSize * artSize / 8, 0);
    for (int y = 0; y < artSize; ++y) {
        for (int x = 0; x < artSize; ++x) {
            const char pixel = art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::size_t index = static_cast<std::size_t>(y * artSize + x) / 8;
            const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            if (pixel == '#') {
                colour[index] |= bit;
                mask[index] |= bit;
            } else if (pixel == 'o') {
                mask[index] |= bit;
            } else if (pixel != '.') {
                return fail(path, std::string("unknown pointer character ") + pixel);
            }
        }
    }
    out << "const platform::CursorImage& " << name << "()\n{\n"
        << "    static const platform::CursorImage image { {";
    writeBytes(out, colour);
    out << "\n    }, {";
    writeBytes(out, mask);
    out << "\n    }, " << art.hotSpotX << ", " << art.hotSpotY << " };\n    return image;\n}\n\n";
    return true;
}

// The icon's pixels as 0xAARRGGBB, rows from the top; '.' is transparent.
bool iconPixels(const std::string& path, std::vector<std::uint32_t>& pixels)
{
    Art art;
    if (!readArt(path, art))
        return false;
    pixels.clear();
    for (const std::string& row : art.rows) {
        for (const char pixel : row) {
            std::uint32_t value = 0;
            if (pixel != '.') {
                const auto found = art.colours.find(pixel);
                if (found == art.colours.end())
                    return fail(path, std::string("no colour for ") + pixel);
                value = found->second;
            }
            pixels.push_back(value);
        }
    }
    return true;
}

bool writeIcon(std::ostream& out, const std::string& path, const std::string& name)
{
    std::vector<std::uint32_t> pixels;
    if (!iconPixels(path, pixels))
        return false;
    out << "const platform::IconImage& " << name << "()\n{\n"
        << "    static const platform::IconImage image { " << artSize << ", " << artSize << ", {";
    for (std::size_t index = 0; index < pixels.size(); ++index) {
        if (index % artSize == 0)
            out << "\n        ";
        char text[16];
        std::snprintf(text, sizeof text, "0x%08Xu,", pixels[index]);
        out << text;
    }
    out << "\n    } };\n    return image;\n}\n\n";
    return true;
}

// The icon resampled to size × size as RGBA bytes: each output pixel averages
// the art pixels it covers, weighted by the area covered and by alpha, so that
// shrinking keeps the outline soft and integer enlargements stay crisp.
std::vector<std::uint8_t> resampleIcon(const std::vector<std::uint32_t>& pixels, int size)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const double step = static_cast<double>(artSize) / size;
    for (int outY = 0; outY < size; ++outY) {
        for (int outX = 0; outX < size; ++outX) {
            const double left = outX * step;
            const double top = outY * step;
            double sums[4] = { 0, 0, 0, 0 }; // premultiplied red, green, blue; alpha
            for (int y = static_cast<int>(top); y < artSize && y < top + step; ++y) {
                const double coverY = std::min<double>(y + 1, top + step) - std::max<double>(y, top);
                for (int x = static_cast<int>(left); x < artSize && x < left + step; ++x) {
                    const double coverX = std::min<double>(x + 1, left + step) - std::max<double>(x, left);
                    const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * artSize + x)];
                    const double weight = coverX * coverY * static_cast<double>(pixel >> 24) / 255.0;
                    sums[0] += weight * ((pixel >> 16) & 0xFF);
                    sums[1] += weight * ((pixel >> 8) & 0xFF);
                    sums[2] += weight * (pixel & 0xFF);
                    sums[3] += weight;
                }
            }
            std::uint8_t* target = &out[(static_cast<std::size_t>(outY) * static_cast<std::size_t>(size)
                                            + static_cast<std::size_t>(outX))
                * 4];
            const double area = step * step;
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = static_cast<std::uint8_t>(sums[3] > 0 ? sums[channel] / sums[3] + 0.5 : 0);
            target[3] = static_cast<std::uint8_t>(std::min(255.0, sums[3] / area * 255.0 + 0.5));
        }
    }
    return out;
}

int writeIconPng(const std::string& iconPath, const std::string& sizeText, const std::string& outPath)
{
    constexpr int largestIcon = 1024;
    const int size = std::atoi(sizeText.c_str());
    if (size < 1 || size > largestIcon) {
        std::fprintf(stderr, "artconverter: the icon size must be 1 to %d, not \"%s\"\n", largestIcon,
            sizeText.c_str());
        return 2;
    }
    std::vector<std::uint32_t> pixels;
    if (!iconPixels(iconPath, pixels))
        return 1;
    const std::vector<std::uint8_t> rgba = resampleIcon(pixels, size);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, outPath.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "artconverter: cannot write %s: %s\n", outPath.c_str(), image.message);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    if (argumentCount == 5 && std::string(arguments[1]) == "--png")
        return writeIconPng(arguments[2], arguments[3], arguments[4]);
    if (argumentCount != 5) {
        std::fprintf(stderr,
            "usage: artconverter ARROW.txt HAND.txt ICON.txt OUTPUT.cpp\n"
            "       artconverter --png ICON.txt SIZE OUTPUT.png\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated by artconverter from codegen/art: do not edit.\n"
        << "#include \"app/ProgramArt.h\"\n\nnamespace app {\n\n";
    if (!writeCursor(out, arguments[1], "arrowPointerImage")
        || !writeCursor(out, arguments[2], "handPointerImage")
        || !writeIcon(out, arguments[3], "programIconImage"))
        return 1;
    out << "} // namespace app\n";
    std::ofstream file(arguments[4]);
    file << out.str();
    return file ? 0 : 1;
}
