// Fuzz entry: any bytes handed to the library's loader, and a moment of playing
// whatever loads, must neither crash nor hang.
#include "music/ModuleEngine.h"
#include "music/SoundLibrary.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint32_t flags = music::BASS_MUSIC_RAMPS | music::BASS_MUSIC_LOOP;
    constexpr int blocksPlayed = 10;
    music::ModuleEngine engine(44100);
    const auto handle = engine.load({ data, size }, flags);
    if (handle == 0)
        return 0;
    engine.start();
    engine.setPanSeparation(handle, 35);
    engine.play(handle, 0, 0, flags, true);
    std::vector<std::int16_t> block(music::ModuleEngine::blockFrames * music::ModuleEngine::channels);
    for (int index = 0; index < blocksPlayed; ++index) {
        engine.render(block);
        engine.level(handle);
    }
    return 0;
}
