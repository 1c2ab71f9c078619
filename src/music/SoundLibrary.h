// SoundLibrary: what the program asks of the sound library (initialising it,
// loading, playing with flags, stopping, pan separation, level and freeing),
// under the BASS_* names and signatures the playback code calls; and those
// names as the library's entry points.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

using HMUSIC = std::uint32_t; // a loaded module; 0 is never a valid handle
using WindowHandle = std::uintptr_t; // the system handle of the window that owns the sound

// Results of BASS_ChannelIsActive.
inline constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;
inline constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;

// Load and play flags.
inline constexpr std::uint32_t BASS_MUSIC_RAMP = 1; // volume ramping
inline constexpr std::uint32_t BASS_MUSIC_RAMPS = 2; // sensitive volume ramping
inline constexpr std::uint32_t BASS_MUSIC_LOOP = 4; // loop forever instead of ending
inline constexpr std::uint32_t BASS_MUSIC_FT2MOD = 16; // accepted, no effect
inline constexpr std::uint32_t BASS_MUSIC_PT1MOD = 32; // accepted, no effect
inline constexpr std::uint32_t BASS_MUSIC_MONO = 64; // both channels carry the mono mix
// Our own addition: loads any module format libopenmpt reads, not only XM,
// IT, S3M and MOD (modules the listener opens from files).
inline constexpr std::uint32_t musicAnyFormat = 0x4000'0000u;
// BASS_MusicPlayEx with these flags keeps the module's current ones.
inline constexpr std::uint32_t BASS_MUSIC_KEEPFLAGS = 0xFFFF'FFFFu;

// The sound library's calls. SoundLibraryOpenMpt is the library itself; tests
// put a fake in its place to check the exact sequence of calls. All calls come
// from one thread (the window thread); the library renders and plays on a
// thread of its own. Results: non-zero for success unless said otherwise.
class SoundLibrary {
public:
    virtual ~SoundLibrary() = default;

    // Opens the audio sink that MUSICDISK_AUDIO chooses at `frequency` Hz (44100
    // when out of range), stereo, 16 bits, and starts the render thread. The
    // device, flags and window are accepted for compatibility. 0 when already
    // initialised or when no sink at all can be made.
    virtual int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window) = 0;
    // Stops output, frees every module and closes the sink; BASS_Init may follow.
    virtual void BASS_Free() = 0;

    // Loads an XM, IT, S3M or MOD module (with musicAnyFormat any module
    // libopenmpt reads): from memory when `memory` is non-zero
    // (`file` points at the bytes, `length` of them from `offset`; a zero length
    // cannot be read and fails), otherwise from the file named by `file` (a
    // zero length reads to its end). 0 when the data is not such a module or
    // the library is not initialised.
    virtual HMUSIC BASS_MusicLoad(
        int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
        = 0;
    // Stops and releases a module.
    virtual void BASS_MusicFree(HMUSIC handle) = 0;

    // Start or stop all output. Stopping fades out over a few milliseconds and
    // stops every module; a stopped module stays loaded, keeps its place and is
    // silent until BASS_MusicPlayEx plays it again (starting the output alone
    // does not).
    virtual int BASS_Start() = 0;
    virtual int BASS_Stop() = 0;

    // Pan separation 0..100, 50 being the module's own panning.
    virtual int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan) = 0;
    // Plays from `position` (low word order, high word row). `reset` non-zero
    // restarts the module as freshly loaded (notes stopped, tempo and globals
    // reset) before seeking.
    virtual int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset) = 0;

    // The peak of the last 20 ms actually played: left in the low 16 bits, right
    // in the high 16, each 0..128 with 128 full scale. 0 when output is stopped,
    // the module is not playing or the handle is unknown.
    virtual std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle) = 0;
    // BASS_ACTIVE_PLAYING while the module sounds (output started and the
    // module played), BASS_ACTIVE_STOPPED otherwise or for an unknown handle.
    virtual std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) = 0;

    // Our own addition: the length of one pass through the module in seconds
    // (what media players show as the track's length); 0 for an unknown handle.
    virtual double moduleLengthSeconds(HMUSIC handle) = 0;

    // Our own addition: the module bytes that the next BASS_MusicLoad is
    // expected to load from memory with these flags. A library may parse them
    // ahead, on a thread of its own, so that the load itself is quick; the
    // next BASS_MusicLoad uses that work only when it is given exactly these
    // bytes and flags, and otherwise loads as usual. Nothing else changes.
    virtual void expectMusicLoad(std::vector<std::uint8_t> /*bytes*/, std::uint32_t /*flags*/) { }
};

// The process-wide library, made on first use. It is destroyed at exit, which
// ends its render thread before the rest of the process goes away.
SoundLibrary& soundLibrary();

// The library's entry points: each calls the method of the same name on
// soundLibrary(), and behaves as documented there.
int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window);
void BASS_Free();
HMUSIC BASS_MusicLoad(
    int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags);
void BASS_MusicFree(HMUSIC handle);
int BASS_Start();
int BASS_Stop();
int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan);
int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset);
std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle);
std::uint32_t BASS_ChannelIsActive(std::uint32_t handle);

} // namespace music
