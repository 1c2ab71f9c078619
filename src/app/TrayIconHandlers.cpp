// The tray record, the minimise handler and the icon's messages.
#include "app/TrayIconHandlers.h"

#include "app/AppState.h"
#include "app/ProgramArt.h"
#include "platform/WindowTypes.h"

#include <cstring>

namespace app {
namespace {
    constexpr std::uint32_t trayRecordSize = sizeof(NOTIFYICONDATAA);
    // Only the low 16 bits of the tray parameter carry the mouse message; the rest is masked off
    // before the switch.
    constexpr std::uint32_t mouseMessageMask = 0xFFFF;

    // Back from the tray: icon away, window shown and drawn at once.
    void restoreFromTray(AppState& state, skin::SkinWindow& window)
    {
        Shell_NotifyIconA(state.trayArea.get(), NIM_DELETE, &state.trayIcon);
        window.show();
        window.redraw(true);
    }
} // namespace

// Follows the Windows call's shape, 1 on success and 0 otherwise; only NIM_ADD and NIM_DELETE act,
// and hIcon carries a resource number, as fillTrayIcon stores it, looked up among the program's
// pictures.
int Shell_NotifyIconA(platform::TrayIcon* tray, std::uint32_t operation, const NOTIFYICONDATAA* record)
{
    if (tray == nullptr || record == nullptr)
        return 0;
    if (operation == NIM_DELETE)
        return tray->remove() ? 1 : 0;
    if (operation != NIM_ADD)
        return 0;
    const platform::IconImage* icon = loadIconResource(static_cast<int>(record->hIcon));
    if (icon == nullptr)
        return 0;
    // strnlen stops at the buffer's end if no zero is found; the 19-byte trayTip gives 18
    // characters.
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

void minimiseToTray(void* argument, std::uint32_t)
{
    AppState* state = handlerState(argument);
    if (state == nullptr)
        return;
    // All 19 bytes of trayTip are copied, its zero included, so the tip read when the icon is
    // added ends there.
    std::memcpy(state->trayIcon.szTip, trayTip.data(), trayTip.size());
    Shell_NotifyIconA(state->trayArea.get(), NIM_ADD, &state->trayIcon);
    if (state->window != nullptr)
        state->window->hide();
}

void onTrayIconMessage(void* argument, skin::SkinWindow& window, std::uint32_t parameter)
{
    if (argument == nullptr)
        return;
    AppState& state = *handlerState(argument);
    switch (parameter & mouseMessageMask) {
    case platform::trayLeftButtonUp:
        restoreFromTray(state, window);
        state.trayRightClicks = 0;
        state.hiddenMode = false;
        break;
    case platform::trayRightButtonUp:
        // Right releases count up; the third turns hidden mode on and resets the count to 0, and
        // from then on each release brings the window back until a left release ends hidden mode.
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
