// Entry point of the music disk: no arguments, reads ./data.bin.
#include "app/StartUp.h"

int main()
{
    return app::appMain();
}
