// The tray record, the minimise handler and the icon's messages.
#include "app/TrayIconHandlers.h"

#include "app/AppState.h"
#include "app/ProgramArt.h"
#include "platform/WindowTypes.h"

#include <cstring>

namespace app {
namespace {
    constexpr std::uint32_t trayRecordSize = sizeof(NOTIFYICONDATAA);
    constexpr std::uint32_t mouseMessageMask = 0xFFFF;

    // Back from the tray: icon away, window shown and drawn at once.
    void restoreFromTray(AppState& state, skin::SkinWindow& window)
    {
        Shell_NotifyIconA(NIM_DELETE, &state.trayIcon);
        window.show();
        window.redraw(true);
    }
} // namespace

int Shell_NotifyIconA(std::uint32_t operation, const NOTIFYICONDATAA* record)
{
    platform::TrayIcon* tray = appState().trayArea.get();
    if (tray == nullptr || record == nullptr)
        return 0;
    if (operation == NIM_DELETE)
        return tray->remove() ? 1 : 0;
    if (operation != NIM_ADD)
        return 0;
    const platform::IconImage* icon = loadIconResource(static_cast<int>(record->hIcon));
    if (icon == nullptr)
        return 0;
    const std::size_t tipLength = strnlen(record->szTip, sizeof record->szTip);
    return tray->add(*icon, std::string_view(record->szTip, tipLength)) ? 1 : 0;
}

void fillTrayIcon(AppState& state, skin::SkinWindow& window)
{
    NOTIFYICONDATAA& record = state.trayIcon;
    record.cbSize = trayRecordSize;
    record.hIcon = iconResource;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.hWnd = static_cast<std::uint32_t>(window.windowHandle);
    record.uCallbackMessage = trayCallbackMessage;
}

void minimiseToTray(void* window, std::uint32_t)
{
    AppState& state = appState();
    std::memcpy(state.trayIcon.szTip, trayTip.data(), trayTip.size());
    Shell_NotifyIconA(NIM_ADD, &state.trayIcon);
    static_cast<skin::SkinWindow*>(window)->hide();
}

void onTrayIconMessage(skin::SkinWindow& window, std::uint32_t parameter)
{
    AppState& state = appState();
    switch (parameter & mouseMessageMask) {
    case platform::trayLeftButtonUp:
        restoreFromTray(state, window);
        state.trayRightClicks = 0;
        state.hiddenMode = false;
        break;
    case platform::trayRightButtonUp:
        ++state.trayRightClicks;
        if (state.trayRightClicks == trayRightClicksForHiddenMode) {
            state.hiddenMode = true;
            state.trayRightClicks = 0;
        }
        if (state.hiddenMode)
            restoreFromTray(state, window);
        break;
    default:
        break;
    }
}

} // namespace app
