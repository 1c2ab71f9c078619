// Message boxes: a short text and caption with one OK button. Always echoed to
// stderr as "caption: text"; shown as a dialog when a presenter is installed
// (the X11 one) and MUSICDISK_MESSAGEBOX is not "log".
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace platform {

// Texts are the program's own bytes in Windows-1252. Blocks until dismissed
// when a dialog is shown. Window thread only.
void showMessageBox(std::string_view text, std::string_view caption);

// When the last showMessageBox returned (the clock's epoch before the first):
// the screen may still be repainting where its dialog was.
std::chrono::steady_clock::time_point messageBoxClosedAt();

// Installs the dialog behind showMessageBox (null removes it).
using MessageBoxPresenter = std::function<void(std::string_view text, std::string_view caption)>;
void setMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace platform
