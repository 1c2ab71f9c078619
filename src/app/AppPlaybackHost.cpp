// AppPlaybackHost: playback's questions answered from the program's state.
#include "app/AppPlaybackHost.h"

#include "app/AppState.h"
#include "app/TrayIconHandlers.h"

namespace app {

bool AppPlaybackHost::hiddenMode() const
{
    return state_.hiddenMode;
}

void AppPlaybackHost::clearHiddenMode()
{
    state_.hiddenMode = false;
}

bool AppPlaybackHost::thxPlaying() const
{
    return state_.hiddenTune.thxPlaying();
}

void AppPlaybackHost::stopHiddenTune()
{
    state_.hiddenTune.stopHiddenTune();
}

bool AppPlaybackHost::trayIconFilled() const
{
    // The record counts as filled once any flag is set. AppState starts it zeroed, and it stays
    // that way until playback first fills it.
    return state_.trayIcon.uFlags != 0;
}

// The window pointer is the skin::SkinWindow that playback holds. Null does nothing.
void AppPlaybackHost::fillTrayIcon(void* window)
{
    if (window != nullptr)
        app::fillTrayIcon(state_, *static_cast<skin::SkinWindow*>(window));
}

music::WindowHandle AppPlaybackHost::windowHandle(void* window) const
{
    // Without a window the handle is 0.
    if (window == nullptr)
        return 0;
    return static_cast<music::WindowHandle>(static_cast<skin::SkinWindow*>(window)->windowHandle);
}

} // namespace app
