// Small pictures and an event recorder shared by the skin tests.
#pragma once

#include "resources/Pixmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skintest {

// A picture of width × height pixels of one colour (4 bytes) and alpha.
inline std::vector<std::uint8_t> solidPicture(
    int width, int height, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t alpha)
{
    std::vector<std::uint8_t> pixels;
    for (int pixel = 0; pixel < width * height; ++pixel)
        pixels.insert(pixels.end(), { b0, b1, b2, alpha });
    return pixels;
}

inline void setAlpha(std::vector<std::uint8_t>& pixels, int width, int x, int y, std::uint8_t alpha)
{
    pixels[static_cast<std::size_t>((y * width + x) * 4 + 3)] = alpha;
}

// Records event codes as a space-separated string, e.g. "7 2 1".
struct EventRecorder {
    std::string events;
    std::vector<std::uint32_t> times;
    void add(int code)
    {
        if (!events.empty())
            events += ' ';
        events += std::to_string(code);
    }
};

template <int code> void recordEvent(void* argument, std::uint32_t time)
{
    auto* recorder = static_cast<EventRecorder*>(argument);
    recorder->add(code);
    recorder->times.push_back(time);
}

// Binds the recorder to every widget or window code 1..8 in slots 0..7.
template <typename Target> void recordAllEvents(Target& target, EventRecorder& recorder)
{
    target.setEventSlot(0, recordEvent<1>, &recorder, 1);
    target.setEventSlot(1, recordEvent<2>, &recorder, 2);
    target.setEventSlot(2, recordEvent<3>, &recorder, 3);
    target.setEventSlot(3, recordEvent<4>, &recorder, 4);
    target.setEventSlot(4, recordEvent<5>, &recorder, 5);
    target.setEventSlot(5, recordEvent<7>, &recorder, 7);
    target.setEventSlot(6, recordEvent<8>, &recorder, 8);
}

} // namespace skintest
