// The X11 message-box dialog behind platform::showMessageBox.
#pragma once

#include <string_view>

namespace platform {

// Shows a small window with the caption as its title, the text and one OK
// button, centred on the primary monitor and magnified by the skin window's
// scale choice (X11Screen.h), and waits until OK is pressed or the window is
// closed. Opens
// a connection of its own; without a display it returns at once (the text has
// already been echoed to stderr). Texts are Windows-1252.
void showX11MessageBox(std::string_view text, std::string_view caption);

// Makes showX11MessageBox the dialog of showMessageBox.
void installX11MessageBox();

} // namespace platform
