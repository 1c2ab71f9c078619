// Ten event slots: storing and raising.
#include "skin/EventSlot.h"

#include "platform/Clock.h"

namespace skin {

int EventSlots::setEventSlot(int index, EventHandler handler, void* argument, std::int32_t code)
{
    if (index < 0 || index >= eventSlotCount)
        return 0;
    slots_[static_cast<std::size_t>(index)] = EventSlot { handler, argument, code };
    codesAnswered_ = 0;
    for (const EventSlot& slot : slots_)
        if (slot.handler != nullptr)
            codesAnswered_ |= codeBit(slot.code);
    return 1;
}

void EventSlots::callAnswering(std::int32_t code) const
{
    for (const EventSlot& slot : slots_) {
        // Each handler gets its own time stamp, read just before it runs.
        if (slot.code == code && slot.handler != nullptr)
            slot.handler(slot.argument, platform::timeGetTime());
    }
}

} // namespace skin
