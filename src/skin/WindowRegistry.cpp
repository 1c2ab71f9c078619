// The window registry: a fixed table searched linearly.
#include "skin/WindowRegistry.h"

#include "skin/SkinWindow.h"

#include <array>

namespace skin {
namespace {
    // Entries fill in registration order; count counts registrations, and an unregistered window
    // leaves a null entry below count that is never reused.
    struct Registry {
        std::array<SkinWindow*, windowRegistryCapacity> windows {};
        int count = 0;
    };

    Registry& registry()
    {
        static Registry instance;
        return instance;
    }
} // namespace

bool registerWindow(SkinWindow& window)
{
    Registry& table = registry();
    // The limit is on registrations, not live windows: after 300 the table reports full even if
    // some were unregistered since.
    if (table.count >= windowRegistryCapacity)
        return false;
    table.windows[static_cast<std::size_t>(table.count)] = &window;
    ++table.count;
    return true;
}

void unregisterWindow(const SkinWindow& window)
{
    // The entry stays in place but empty, so the count keeps naming classes.
    for (SkinWindow*& entry : registry().windows) {
        if (entry == &window)
            entry = nullptr;
    }
}

int registeredWindowCount()
{
    return registry().count;
}

SkinWindow* findWindow(platform::WindowHandle handle, platform::WindowEventType type)
{
    Registry& table = registry();
    // First pass: a window already bound to this handle.
    for (int index = 0; index < table.count; ++index) {
        SkinWindow* window = table.windows[static_cast<std::size_t>(index)];
        if (window != nullptr && window->windowHandle == handle)
            return window;
    }
    if (type != platform::WindowEventType::created)
        return nullptr;
    // Second pass: only a created event reaches it. The earliest registered window still without a
    // handle takes this one, so the binding follows registration order, not creation order.
    for (int index = 0; index < table.count; ++index) {
        SkinWindow* window = table.windows[static_cast<std::size_t>(index)];
        if (window != nullptr && window->windowHandle == platform::noWindow) {
            window->windowHandle = handle;
            return window;
        }
    }
    return nullptr;
}

} // namespace skin
