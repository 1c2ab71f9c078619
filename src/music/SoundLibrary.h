// Our sound library: the module-playing calls the disk makes, under the names
// and signatures of the library it was written for, over libopenmpt.
#pragma once

#include <cstdint>

namespace music {

using HMUSIC = std::uint32_t; // a loaded module; 0 is never a valid handle
using WindowHandle = std::uintptr_t; // the system handle of the window that owns the sound

// Load and play flags.
inline constexpr std::uint32_t BASS_MUSIC_RAMP = 1; // volume ramping
inline constexpr std::uint32_t BASS_MUSIC_RAMPS = 2; // sensitive volume ramping
inline constexpr std::uint32_t BASS_MUSIC_LOOP = 4; // loop forever instead of ending
inline constexpr std::uint32_t BASS_MUSIC_FT2MOD = 16; // accepted, no effect
inline constexpr std::uint32_t BASS_MUSIC_PT1MOD = 32; // accepted, no effect
inline constexpr std::uint32_t BASS_MUSIC_MONO = 64; // both channels carry the mono mix
// BASS_MusicPlayEx with these flags keeps the module's current ones.
inline constexpr std::uint32_t BASS_MUSIC_KEEPFLAGS = 0xFFFF'FFFFu;

// All calls come from one thread (the window thread); the library renders and
// plays on a thread of its own and guards its state with its own lock.
// Results: non-zero for success unless said otherwise.

// Opens the audio sink that MUSICDISK_AUDIO chooses at `frequency` Hz (44100
// when out of range), stereo, 16 bits, and starts the render thread. The
// device, flags and window are accepted for compatibility. 0 when already
// initialised or when no sink at all can be made.
int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window);
// Stops output, frees every module and closes the sink; BASS_Init may follow.
void BASS_Free();

// Loads an XM, IT, S3M or MOD module: from memory when `memory` is non-zero
// (`file` points at the bytes, `length` of them from `offset`; a zero length
// cannot be read and fails), otherwise from the file named by `file` (a
// zero length reads to its end). 0 when the data is not such a module.
HMUSIC BASS_MusicLoad(
    int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags);
// Stops and releases a module.
void BASS_MusicFree(HMUSIC handle);

// Start or stop all output. Stopping fades out over a few milliseconds and
// stops every module; a stopped module stays loaded, keeps its place and is
// silent until BASS_MusicPlayEx plays it again (starting the output alone
// does not).
int BASS_Start();
int BASS_Stop();

// Pan separation 0..100, 50 being the module's own panning.
int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan);
// Plays from `position` (low word order, high word row). `reset` non-zero
// restarts the module as freshly loaded (notes stopped, tempo and globals
// reset) before seeking.
int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset);

// The peak of the last 20 ms actually played: left in the low 16 bits, right in
// the high 16, each 0..128 with 128 full scale. 0 when output is stopped, the
// module is not playing or the handle is unknown.
std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle);

// BASS_ACTIVE_PLAYING (1) while the module sounds (output started and the
// module played), BASS_ACTIVE_STOPPED (0) otherwise or for an unknown handle.
inline constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;
inline constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;
std::uint32_t BASS_ChannelIsActive(std::uint32_t handle);

// Our own addition: the length of one pass through the module in seconds
// (what media players show as the track's length); 0 for an unknown handle.
double moduleLengthSeconds(HMUSIC handle);

} // namespace music
