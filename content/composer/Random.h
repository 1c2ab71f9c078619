// A small seeded generator (splitmix64): the same seed gives the same tune on every machine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace composer {

class Random {
public:
    explicit Random(std::uint64_t seed)
        : state(seed)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Whole number in [low, high].
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Fraction in [0, 1).
    double fraction() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double probability) { return fraction() < probability; }
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    // A generator of its own for one part, so parts do not disturb each other's choices.
    Random fork(std::uint64_t salt) { return Random(next() ^ (salt * 0xD6E8FEB86659FD93ull)); }

private:
    std::uint64_t state;
};

// FNV-1a of a text: the seed of a tune is its file name.
inline std::uint64_t seedOf(std::string_view text)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace composer
