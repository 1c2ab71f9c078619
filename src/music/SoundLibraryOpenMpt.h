// SoundLibraryOpenMpt: the sound library over libopenmpt.
#pragma once

#include "music/ModuleEngine.h"
#include "music/SoundLibrary.h"

#include <future>
#include <memory>

namespace music {

// Owns, from BASS_Init to BASS_Free (or its own end), the module engine: the
// libopenmpt players of the loaded modules, their mix, the output sink and
// the render thread that feeds it. The calls come from one thread; the engine
// guards what it shares with its render thread. Before BASS_Init every call
// fails (or reads 0) and does nothing.
class SoundLibraryOpenMpt final : public SoundLibrary {
public:
    SoundLibraryOpenMpt() = default;
    // Ends the render thread and closes the sink, as BASS_Free.
    ~SoundLibraryOpenMpt() override = default;
    SoundLibraryOpenMpt(const SoundLibraryOpenMpt&) = delete;
    SoundLibraryOpenMpt& operator=(const SoundLibraryOpenMpt&) = delete;

    int BASS_Init(int device, std::uint32_t frequency, std::uint32_t flags, WindowHandle window) override;
    void BASS_Free() override;
    HMUSIC BASS_MusicLoad(int memory, const void* file, std::uint32_t offset, std::uint32_t length,
        std::uint32_t flags) override;
    void BASS_MusicFree(HMUSIC handle) override;
    int BASS_Start() override;
    int BASS_Stop() override;
    int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan) override;
    int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset) override;
    std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle) override;
    std::uint32_t BASS_ChannelIsActive(std::uint32_t handle) override;
    double moduleLengthSeconds(HMUSIC handle) override;
    // Parses the bytes on a thread of its own; the next BASS_MusicLoad waits
    // for it and takes the result when its bytes and flags are the same.
    void expectMusicLoad(std::vector<std::uint8_t> bytes, std::uint32_t flags) override;

private:
    // The parse that expectMusicLoad started, if the next load has not taken it yet.
    std::unique_ptr<ModuleChannel> takeExpectedLoad(std::span<const std::uint8_t> bytes, std::uint32_t flags);

    std::unique_ptr<ModuleEngine> engine_; // null before BASS_Init and after BASS_Free
    std::future<std::unique_ptr<ModuleChannel>> expectedLoad_;
    std::uint32_t expectedFlags_ = 0;
};

} // namespace music
