// EventSlot: a handler, its argument and the event code it answers. Windows
// and widgets hold ten each.
#pragma once

#include <array>
#include <cstdint>

namespace skin {

// A handler gets the slot's argument and the clock in milliseconds.
using EventHandler = void (*)(void* argument, std::uint32_t time);

struct EventSlot {
    EventHandler handler = nullptr; // none in a cleared slot
    void* argument = nullptr;
    std::int32_t code = 0; // 0 in a cleared slot; event codes are never 0
};

inline constexpr int eventSlotCount = 10;

// Ten slots with setEventSlot/raiseEvent as both windows and widgets use them.
class EventSlots {
public:
    // Stores the slot for index 0..9 and returns 1; any other index returns 0.
    int setEventSlot(int index, EventHandler handler, void* argument, std::int32_t code);
    // Calls every slot with this code in index order, each with a fresh time stamp.
    void raiseEvent(std::int32_t code) const;
    const EventSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }

private:
    std::array<EventSlot, eventSlotCount> slots_ {};
};

} // namespace skin
