// The message box presenter on Windows: MessageBoxA, no owner, one OK button.
#pragma once

namespace platform {

// Installs MessageBoxA behind showMessageBox. The texts are the program's
// Windows-1252 bytes, shown as they are.
void installWin32MessageBox();

} // namespace platform
