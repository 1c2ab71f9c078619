// The real library behind the SoundLibraryCalls interface.
#include "music/SoundLibraryCalls.h"

namespace music {
namespace {
    // Holds no state. Every method forwards to the free entry point of the same name, so code
    // written against SoundLibraryCalls can be given a fake that records each call in order.
    class RealSoundLibrary final : public SoundLibraryCalls {
    public:
        int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window) override
        {
            // Arguments and result pass through unchanged, 0 for failure included.
            return music::BASS_Init(device, frequency, flags, window);
        }
        HMUSIC BASS_MusicLoad(int memory, const void* file, std::uint32_t offset, std::uint32_t length,
            std::uint32_t flags) override
        {
            return music::BASS_MusicLoad(memory, file, offset, length, flags);
        }
        // Start and stop forward with no checks of their own.
        int BASS_Start() override { return music::BASS_Start(); }
        int BASS_Stop() override { return music::BASS_Stop(); }
        int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan) override
        {
            return music::BASS_MusicSetPanSep(handle, pan);
        }
        int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset) override
        {
            return music::BASS_MusicPlayEx(handle, position, flags, reset);
        }
        // The only method without a result; it forwards the handle as it is.
        void BASS_MusicFree(HMUSIC handle) override { music::BASS_MusicFree(handle); }
    };
} // namespace

SoundLibraryCalls& soundLibrary()
{
    // A single instance for the process, made on the first call; it holds nothing, so each call
    // returns the same reference.
    static RealSoundLibrary instance;
    return instance;
}

} // namespace music
