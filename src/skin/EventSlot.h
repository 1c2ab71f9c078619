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
    void raiseEvent(std::int32_t code) const
    {
        if ((codesAnswered_ & codeBit(code)) != 0)
            callAnswering(code);
    }
    const EventSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }

private:
    void callAnswering(std::int32_t code) const;

    // One bit per code modulo 32, set while some slot with a handler answers
    // a code of that bit: raising a code whose bit is clear looks at no slot.
    static std::uint32_t codeBit(std::int32_t code) { return 1u << (static_cast<std::uint32_t>(code) & 31u); }

    std::uint32_t codesAnswered_ = 0;
    std::array<EventSlot, eventSlotCount> slots_ {};
};

} // namespace skin
