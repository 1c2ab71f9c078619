// NoiseGenerator: the hidden screen's source of grey noise and text colours.
#pragma once

#include <cstddef>
#include <cstdint>

namespace visuals {

// A small generator of our own (SplitMix64): one 64-bit step gives eight
// noise bytes, takes no lock and behaves the same on every platform. Not for
// anything but pictures. Window thread only, like the rest of Visuals.
class NoiseGenerator {
public:
    static constexpr std::uint64_t defaultSeed = 0x6D75736963646973u;
    // The step's increment of the state and the two multipliers of its mix.
    static constexpr std::uint64_t increment = 0x9E3779B97F4A7C15u;
    static constexpr std::uint64_t firstMultiplier = 0xBF58476D1CE4E5B9u;
    static constexpr std::uint64_t secondMultiplier = 0x94D049BB133111EBu;

    explicit NoiseGenerator(std::uint64_t seed = defaultSeed)
        : state_(seed)
    {
    }

    // The next 64 bits; their eight bytes, lowest first, are eight values.
    std::uint64_t next()
    {
        state_ += increment;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * firstMultiplier;
        z = (z ^ (z >> 27)) * secondMultiplier;
        return z ^ (z >> 31);
    }

    // Fills `count` pixels (4 bytes each, any alignment) with opaque greys
    // 0 to 127: pixel i takes the low 7 bits of value i mod 8 of the step
    // i / 8 from here, as next() gives them; a last step's unused values are
    // dropped. With AVX2 where the processor has it.
    void drawGreys(std::uint8_t* pixels, std::size_t count);
    // The same in plain code (tests compare the two).
    void drawGreysPlain(std::uint8_t* pixels, std::size_t count);

private:
    std::uint64_t state_;
};

} // namespace visuals
