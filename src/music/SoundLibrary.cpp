// The library calls, on one process-wide engine (the library is process-wide,
// as the one it stands in for).
#include "music/SoundLibrary.h"

#include "music/ModuleEngine.h"
#include "platform/audio/AudioSink.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace music {
namespace {
    constexpr int defaultFrequency = 44100;
    constexpr std::uint32_t lowestFrequency = 8000;
    constexpr std::uint32_t highestFrequency = 192000;
    constexpr int bitsPerSample = 16;
    constexpr std::uint32_t wordMask = 0xFFFFu;
    constexpr const char* streamName = "music";

    // Guards the engine pointer itself (init and free); the engine guards the rest.
    std::mutex& engineMutex()
    {
        static std::mutex instance;
        return instance;
    }

    // Destroyed at exit, which ends the render thread before the rest of the
    // process goes away.
    std::unique_ptr<ModuleEngine>& engineSlot()
    {
        static std::unique_ptr<ModuleEngine> instance;
        return instance;
    }

    ModuleEngine* engine()
    {
        std::lock_guard lock(engineMutex());
        return engineSlot().get();
    }

    std::vector<std::uint8_t> readFileBytes(const char* path, std::uint32_t offset, std::uint32_t length)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file || !file.seekg(offset))
            return {};
        if (length == 0)
            return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        std::vector<std::uint8_t> bytes(length);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        return bytes;
    }
} // namespace

int BASS_Init(int, std::uint32_t frequency, std::uint32_t, WindowHandle)
{
    std::lock_guard lock(engineMutex());
    if (engineSlot())
        return 0;
    const int sampleRate = frequency >= lowestFrequency && frequency <= highestFrequency
        ? static_cast<int>(frequency)
        : defaultFrequency;
    const platform::AudioFormat format { sampleRate, ModuleEngine::channels, bitsPerSample };
    auto sink = platform::openAudioSink(streamName, format);
    if (!sink)
        return 0;
    auto newEngine = std::make_unique<ModuleEngine>(sampleRate);
    newEngine->startOutputThread(std::move(sink));
    engineSlot() = std::move(newEngine);
    return 1;
}

void BASS_Free()
{
    std::unique_ptr<ModuleEngine> released;
    {
        std::lock_guard lock(engineMutex());
        released = std::move(engineSlot());
    }
    released.reset(); // joins the render thread outside the lock
}

HMUSIC BASS_MusicLoad(
    int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
    ModuleEngine* current = engine();
    if (current == nullptr || file == nullptr)
        return 0;
    if (memory != 0) {
        if (length == 0)
            return 0;
        const auto* bytes = static_cast<const std::uint8_t*>(file) + offset;
        return current->load({ bytes, length }, flags);
    }
    const auto bytes = readFileBytes(static_cast<const char*>(file), offset, length);
    return current->load(bytes, flags);
}

void BASS_MusicFree(HMUSIC handle)
{
    if (ModuleEngine* current = engine())
        current->free(handle);
}

int BASS_Start()
{
    ModuleEngine* current = engine();
    if (current == nullptr)
        return 0;
    current->start();
    return 1;
}

int BASS_Stop()
{
    ModuleEngine* current = engine();
    if (current == nullptr)
        return 0;
    current->stop();
    return 1;
}

int BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan)
{
    ModuleEngine* current = engine();
    return current != nullptr && current->setPanSeparation(handle, pan) ? 1 : 0;
}

int BASS_MusicPlayEx(HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset)
{
    ModuleEngine* current = engine();
    if (current == nullptr)
        return 0;
    const auto order = static_cast<int>(position & wordMask);
    const auto row = static_cast<int>(position >> 16);
    return current->play(handle, order, row, flags, reset != 0) ? 1 : 0;
}

std::uint32_t BASS_ChannelGetLevel(std::uint32_t handle)
{
    ModuleEngine* current = engine();
    return current == nullptr ? 0 : current->level(handle);
}

std::uint32_t BASS_ChannelIsActive(std::uint32_t handle)
{
    ModuleEngine* current = engine();
    return current != nullptr && current->playing(handle) ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

double moduleLengthSeconds(HMUSIC handle)
{
    ModuleEngine* current = engine();
    return current == nullptr ? 0.0 : current->durationSeconds(handle);
}

} // namespace music
