// The process-wide sound library and the entry points that forward to it.
#include "music/SoundLibrary.h"

#include "music/SoundLibraryOpenMpt.h"

namespace music {

SoundLibrary& soundLibrary()
{
    // A function-local static, built on the first call and destroyed at exit; every entry point
    // below shares this one instance.
    static SoundLibraryOpenMpt library;
    return library;
}

int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window)
{
    // Each entry point forwards its arguments unchanged, so results and edge cases are those of
    // the method of the same name on the shared library.
    return soundLibrary().BASS_Init(device, frequency, flags, window);
}

void BASS_Free()
{
    // After this, BASS_Init may be called again on the same instance.
    soundLibrary().BASS_Free();
}

HMUSIC BASS_MusicLoad(
    int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
    return soundLibrary().BASS_MusicLoad(memory, file, offset, length, flags);
}

void BASS_MusicFree(HMUSIC handle)
{
    soundLibrary().BASS_MusicFree(handle);
}

int BASS_Start()
{
    return soundLibrary().BASS_Start();
}

int BASS_Stop()
{
    return soundLibrary().BASS_Stop();
}

int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan)
{
    return soundLibrary().BASS_MusicSetPanSep(handle, pan);
}

int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset)
{
    return soundLibrary().BASS_MusicPlayEx(handle, position, flags, reset);
}

std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle)
{
    // The handle is a plain 32-bit value, like HMUSIC, and is passed through as it is.
    return soundLibrary().BASS_ChannelGetLevel(handle);
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle)
{
    return soundLibrary().BASS_ChannelIsActive(handle);
}

} // namespace music
