// Pointer shapes: the arrow everywhere, the hand over what can be clicked.
#include "app/Pointers.h"

#include "app/AppState.h"
#include "app/ProgramArt.h"

namespace app {
namespace {
    void setSystemPointer(AppState& state, platform::CursorHandle pointer)
    {
        // Without a window system the pointer shown stays as it is.
        if (state.windowSystem != nullptr)
            state.windowSystem->setCursor(pointer);
    }
} // namespace

void loadPointers(AppState& state)
{
    // Without a window system both pointer fields keep their previous values.
    if (state.windowSystem == nullptr)
        return;
    const platform::CursorImage* arrow = loadCursorResource(arrowPointerResource);
    const platform::CursorImage* hand = loadCursorResource(handPointerResource);
    // A resource number the lookup does not know leaves 0 in place of a cursor.
    state.normalPointer = arrow != nullptr ? state.windowSystem->createCursor(*arrow) : 0;
    state.handPointer = hand != nullptr ? state.windowSystem->createCursor(*hand) : 0;
}

void showHandPointer(void* argument, std::uint32_t)
{
    AppState* state = handlerState(argument);
    if (state == nullptr)
        return;
    // pointerIsHand spares a system call on each repeated hover; start-up sets it true before
    // calling showNormalPointer so that the first arrow is really set.
    if (!state->pointerIsHand)
        setSystemPointer(*state, state->handPointer);
    state->pointerIsHand = true;
}

void showNormalPointer(void* argument, std::uint32_t)
{
    AppState* state = handlerState(argument);
    if (state == nullptr)
        return;
    if (state->pointerIsHand)
        setSystemPointer(*state, state->normalPointer);
    state->pointerIsHand = false;
}

void panelHoverPointer(void* argument, std::uint32_t time)
{
    const AppState* state = handlerState(argument);
    // Outside hidden mode the panel leaves the pointer unchanged.
    if (state != nullptr && state->hiddenMode)
        showHandPointer(argument, time);
}

} // namespace app
