// MessageBoxA as the program's message box.
#include "platform/win32/Win32MessageBox.h"

#include "platform/MessageBox.h"

#include <windows.h>

#include <string>

namespace platform {

void installWin32MessageBox()
{
    setMessageBoxPresenter([](std::string_view text, std::string_view caption) {
        // A string_view need not end in a terminator, so both texts are copied into strings before
        // MessageBoxA reads them.
        const std::string shownText(text);
        const std::string shownCaption(caption);
        MessageBoxA(nullptr, shownText.c_str(), shownCaption.c_str(), MB_OK);
    });
}

} // namespace platform
