// NoiseGenerator: the hidden screen's source of grey noise and text colours.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace visuals {

// A small generator of our own (SplitMix64): one 64-bit step gives eight
// noise bytes, takes no lock and behaves the same on every platform. Not for
// anything but pictures. Window thread only, like the rest of Visuals.
class NoiseGenerator {
public:
    static constexpr std::uint64_t defaultSeed = 0x6D75736963646973u;

    explicit NoiseGenerator(std::uint64_t seed = defaultSeed)
        : state_(seed)
    {
    }

    // The next 64 bits; their eight bytes, lowest first, are eight values.
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // The bytes of the next `steps` steps, each step's lowest byte first:
    // 8 × steps values, as next() would give them, stored whole.
    void fill(std::uint8_t* bytes, std::size_t steps)
    {
        for (std::size_t step = 0; step < steps; ++step) {
            std::uint64_t values = next();
            if constexpr (std::endian::native == std::endian::big)
                values = __builtin_bswap64(values);
            std::memcpy(bytes + step * sizeof values, &values, sizeof values);
        }
    }

private:
    std::uint64_t state_;
};

} // namespace visuals
