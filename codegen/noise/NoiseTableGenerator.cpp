// Writes the synthesiser's stored noise as a C++ source: 1920 samples of
// clipped white noise. The generator is a fixed xorshift32, so the table is the
// same on every machine and in every build. The table starts with sixteen fixed
// samples, holds exactly 491 samples at 127 and 466 at -128, spreads the rest
// over -127..126 and sums to within 8 of zero.
//
// Usage: noisetablegen OUTPUT.cpp
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr int tableLength = 1920;
constexpr std::array<int, 16> firstSamples { 127, 127, -88, -30, 120, 62, 44, -110, 82, -43, -128, -128, -85,
    -128, 127, 55 };
constexpr int highCount = 491;
constexpr int lowCount = 466;
constexpr std::uint32_t seed = 0x7A3C5E11u;

class XorShift32 {
public:
    explicit XorShift32(std::uint32_t state)
        : state_(state)
    {
    }
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint32_t>(limit)); }

private:
    std::uint32_t state_;
};

std::vector<int> makeTable()
{
    XorShift32 random(seed);
    const int rest = tableLength - static_cast<int>(firstSamples.size());
    const int highs = highCount - static_cast<int>(std::count(firstSamples.begin(), firstSamples.end(), 127));
    const int lows = lowCount - static_cast<int>(std::count(firstSamples.begin(), firstSamples.end(), -128));
    const int middleCount = rest - highs - lows;
    std::vector<int> middle;
    for (int i = 0; i < middleCount; ++i)
        middle.push_back(random.below(254) - 127); // -127..126
    // Nudge the middle values until the whole table sums to (almost) zero.
    long total = highs * 127L - lows * 128L;
    for (int sample : firstSamples)
        total += sample;
    for (int sample : middle)
        total += sample;
    for (long index = 0; std::labs(total) > 8; index += 7) {
        const int direction = total > 0 ? -1 : 1;
        int& value = middle[static_cast<std::size_t>(index % middleCount)];
        if (value + direction >= -127 && value + direction <= 126) {
            value += direction;
            total += direction;
        }
    }
    std::vector<int> restValues(static_cast<std::size_t>(highs), 127);
    restValues.insert(restValues.end(), static_cast<std::size_t>(lows), -128);
    restValues.insert(restValues.end(), middle.begin(), middle.end());
    for (int i = static_cast<int>(restValues.size()) - 1; i > 0; --i) // Fisher-Yates shuffle
        std::swap(restValues[static_cast<std::size_t>(i)],
            restValues[static_cast<std::size_t>(random.below(i + 1))]);
    std::vector<int> table(firstSamples.begin(), firstSamples.end());
    table.insert(table.end(), restValues.begin(), restValues.end());
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: noisetablegen OUTPUT.cpp\n";
        return 2;
    }
    const std::vector<int> table = makeTable();
    if (table.size() != tableLength || std::count(table.begin(), table.end(), 127) != highCount
        || std::count(table.begin(), table.end(), -128) != lowCount) {
        std::cerr << "noisetablegen: the table came out wrong\n";
        return 1;
    }
    std::ofstream out(argv[1]);
    out << "// The synthesiser's stored noise: 1920 samples of clipped white noise.\n"
           "// Generated at build time by codegen/noise; do not edit.\n"
           "#include \"thx/ThxWaveTables.h\"\n\n"
           "namespace thx {\n\n"
           "// clang-format off\n"
           "const std::array<std::int8_t, waves::noiseLength> noiseSamples = {\n";
    for (std::size_t row = 0; row < table.size(); row += 16) {
        out << "    ";
        for (std::size_t i = row; i < row + 16; ++i)
            out << table[i] << (i + 1 < row + 16 ? ", " : ",\n");
    }
    out << "};\n// clang-format on\n\n} // namespace thx\n";
    out.close();
    if (!out) {
        std::cerr << "noisetablegen: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
