// Build tool: turns the pointer and icon text art into a C++ source file.
//   artconverter ARROW.txt HAND.txt ICON.txt OUTPUT.cpp
// Pointer art: 32 lines of 32 characters ('#' black, 'o' white, '.' clear) and
// a "hotspot X Y" line. Icon art: 32 lines of 32 characters, '.' clear and
// every other character named by a "colour C RRGGBB" line. Lines starting with
// '#' followed by a space are comments.
#include <cstdint>
#include <cstdio>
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

bool writeIcon(std::ostream& out, const std::string& path, const std::string& name)
{
    Art art;
    if (!readArt(path, art))
        return false;
    out << "const platform::IconImage& " << name << "()\n{\n"
        << "    static const platform::IconImage image { " << artSize << ", " << artSize << ", {";
    for (int y = 0; y < artSize; ++y) {
        out << "\n        ";
        for (int x = 0; x < artSize; ++x) {
            const char pixel = art.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            std::uint32_t value = 0;
            if (pixel != '.') {
                const auto found = art.colours.find(pixel);
                if (found == art.colours.end())
                    return fail(path, std::string("no colour for ") + pixel);
                value = found->second;
            }
            char text[16];
            std::snprintf(text, sizeof text, "0x%08Xu,", value);
            out << text;
        }
    }
    out << "\n    } };\n    return image;\n}\n\n";
    return true;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 5) {
        std::fprintf(stderr, "usage: artconverter ARROW.txt HAND.txt ICON.txt OUTPUT.cpp\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated by artconverter from src/app/art: do not edit.\n"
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
