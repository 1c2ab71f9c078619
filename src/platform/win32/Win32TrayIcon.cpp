// The notification-area icon on Shell_NotifyIconA.
#include "platform/win32/Win32TrayIcon.h"

#include "platform/win32/Win32WindowSystem.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {
    // The record's first form: icon, tip of 64 bytes and callback message,
    // which every version of the shell reads.
    constexpr DWORD recordSize = static_cast<DWORD>(offsetof(NOTIFYICONDATAA, szTip) + 64);
    constexpr UINT iconFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;

    NOTIFYICONDATAA record(HWND window)
    {
        NOTIFYICONDATAA data {};
        data.cbSize = recordSize;
        data.hWnd = window;
        data.uID = 0;
        return data;
    }
} // namespace

Win32TrayIcon::Win32TrayIcon(Win32WindowSystem& system)
    : system_(system)
{
}

Win32TrayIcon::~Win32TrayIcon()
{
    remove();
    if (icon_ != nullptr)
        DestroyIcon(icon_);
}

bool Win32TrayIcon::add(const IconImage& icon, std::string_view tip)
{
    HWND window = system_.nativeWindow();
    if (window == nullptr)
        return false;
    if (shownFor_ != nullptr)
        remove(); // the shell refuses to add an icon it has
    if (icon_ == nullptr)
        icon_ = makeIcon(icon);
    NOTIFYICONDATAA data = record(window);
    data.uFlags = iconFlags;
    data.uCallbackMessage = Win32WindowSystem::trayCallbackMessage;
    data.hIcon = icon_;
    // The tip's bytes as they are (Windows-1252), cut to fit with its terminator.
    const std::size_t length = std::min(tip.size(), sizeof data.szTip - 1);
    std::memcpy(data.szTip, tip.data(), length);
    data.szTip[length] = '\0';
    if (!Shell_NotifyIconA(NIM_ADD, &data))
        return false;
    shownFor_ = window;
    return true;
}

bool Win32TrayIcon::remove()
{
    if (shownFor_ == nullptr)
        return false;
    NOTIFYICONDATAA data = record(shownFor_);
    shownFor_ = nullptr;
    return Shell_NotifyIconA(NIM_DELETE, &data) != FALSE;
}

} // namespace platform
