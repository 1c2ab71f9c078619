// Entry point of the music disk: no arguments, reads ./data.bin.
#include "app/ProgramObjects.h"
#include "app/StartUp.h"
#include "platform/x11/X11MessageBox.h"

int main()
{
    platform::installX11MessageBox();
    return app::appMain(app::appState());
}
