// SoundLibraryCalls: the library calls that playback and extraction make, as
// an interface, so their exact sequence can be checked.
#pragma once

#include "music/SoundLibrary.h"

namespace music {

// Each method forwards to the library function of the same name in the real
// implementation. Window thread only.
class SoundLibraryCalls {
public:
    virtual ~SoundLibraryCalls() = default;
    virtual int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window) = 0;
    virtual HMUSIC BASS_MusicLoad(
        int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
        = 0;
    virtual int BASS_Start() = 0;
    virtual int BASS_Stop() = 0;
    virtual int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan) = 0;
    virtual int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset) = 0;
    virtual void BASS_MusicFree(HMUSIC handle) = 0;
};

// The real library.
SoundLibraryCalls& soundLibrary();

} // namespace music
