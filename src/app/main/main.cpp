// Entry point of the music disk: no arguments, reads ./data.bin.
#include <cstdio>

int main()
{
    std::puts("musicdisk: start-up not built yet");
    return 0;
}
