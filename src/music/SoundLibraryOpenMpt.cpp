// The sound library's calls on the module engine.
#include "music/SoundLibraryOpenMpt.h"

#include "platform/audio/AudioSink.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace music {
namespace {
    constexpr int defaultFrequency = 44100;
    constexpr std::uint32_t lowestFrequency = 8000;
    constexpr std::uint32_t highestFrequency = 192000;
    constexpr int bitsPerSample = 16;
    constexpr std::uint32_t wordMask = 0xFFFFu;
    constexpr const char* streamName = "music";

    std::vector<std::uint8_t> readFileBytes(const char* path, std::uint32_t offset, std::uint32_t length)
    {
        // An empty result means the file did not open or the seek failed.
        std::ifstream file(path, std::ios::binary);
        if (!file || !file.seekg(offset))
            return {};
        // A zero length reads from the offset to the end of the file.
        if (length == 0)
            return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        std::vector<std::uint8_t> bytes(length);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        // Trimmed to what was actually read. Example: a 100-byte file with offset 90 and length 50
        // gives 10 bytes, not 50.
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        return bytes;
    }
} // namespace

int SoundLibraryOpenMpt::BASS_Init(int, std::uint32_t frequency, std::uint32_t, WindowHandle)
{
    // A second init returns 0 and leaves the running engine as it is.
    if (engine_)
        return 0;
    // Rates outside 8000 to 192000 Hz fall back to 44100: 4000 gives 44100, while 48000 is kept.
    const int sampleRate = frequency >= lowestFrequency && frequency <= highestFrequency
        ? static_cast<int>(frequency)
        : defaultFrequency;
    const platform::AudioFormat format { sampleRate, ModuleEngine::channels, bitsPerSample };
    auto sink = platform::openAudioSink(streamName, format);
    // Without a sink no engine is made, so engine_ stays null, every call keeps failing, and a
    // later BASS_Init can try again.
    if (!sink)
        return 0;
    auto engine = std::make_unique<ModuleEngine>(sampleRate);
    engine->startOutputThread(std::move(sink));
    // engine_ is set only once the engine's thread owns the sink, so a non-null engine_ always has
    // output running.
    engine_ = std::move(engine);
    return 1;
}

void SoundLibraryOpenMpt::BASS_Free()
{
    engine_.reset(); // joins the render thread and closes the sink
}

HMUSIC SoundLibraryOpenMpt::BASS_MusicLoad(
    int memory, const void* file, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
    if (!engine_ || file == nullptr)
        return 0;
    if (memory != 0) {
        // A zero length from memory fails, unlike a file, where zero means to the end.
        if (length == 0)
            return 0;
        // The offset moves the start pointer; the caller must provide offset + length readable
        // bytes.
        const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(file) + offset, length);
        // takeExpectedLoad waits for any parse still running; its result is used only if the bytes
        // and flags match, and otherwise the bytes are parsed again here.
        if (auto parsed = takeExpectedLoad(bytes, flags))
            return engine_->add(std::move(parsed));
        return engine_->load(bytes, flags);
    }
    // A load from a file never takes the parse, so the parse is dropped and the next load from
    // memory parses as usual.
    expectedLoad_ = {}; // waits for a parse still running and drops it
    const auto bytes = readFileBytes(static_cast<const char*>(file), offset, length);
    return engine_->load(bytes, flags);
}

void SoundLibraryOpenMpt::expectMusicLoad(std::vector<std::uint8_t> bytes, std::uint32_t flags)
{
    // Dropping the previous future first waits for its parse, so at most one parse runs at a time.
    expectedLoad_ = {};
    expectedFlags_ = flags;
    // The bytes are shared so the parse thread and the channel it makes can both hold them, and
    // takeExpectedLoad can compare against parsed->bytes().
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    expectedLoad_ = std::async(std::launch::async, [shared = std::move(shared), flags]() mutable {
        return ModuleChannel::load(std::move(shared), flags);
    });
}

std::unique_ptr<ModuleChannel> SoundLibraryOpenMpt::takeExpectedLoad(
    std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    // No pending parse (none started, or already taken) gives nullptr.
    if (!expectedLoad_.valid())
        return nullptr;
    // get blocks until the parse ends and leaves the future invalid, so each parse is taken at
    // most once, matching or not.
    std::unique_ptr<ModuleChannel> parsed = expectedLoad_.get();
    // The bytes are compared one by one over the whole module, so equal length alone is not
    // enough.
    if (parsed == nullptr || flags != expectedFlags_ || !std::ranges::equal(*parsed->bytes(), bytes))
        return nullptr; // not what was expected: loaded as usual
    return parsed;
}

void SoundLibraryOpenMpt::BASS_MusicFree(HMUSIC handle)
{
    if (engine_)
        engine_->free(handle);
}

int SoundLibraryOpenMpt::BASS_Start()
{
    if (!engine_)
        return 0;
    engine_->start();
    return 1;
}

int SoundLibraryOpenMpt::BASS_Stop()
{
    if (!engine_)
        return 0;
    engine_->stop();
    return 1;
}

int SoundLibraryOpenMpt::BASS_MusicSetPanSep(HMUSIC handle, std::uint32_t pan)
{
    // 0 when not initialised, or when the engine refuses the handle or the value.
    return engine_ && engine_->setPanSeparation(handle, pan) ? 1 : 0;
}

int SoundLibraryOpenMpt::BASS_MusicPlayEx(
    HMUSIC handle, std::uint32_t position, std::uint32_t flags, int reset)
{
    if (!engine_)
        return 0;
    // Example: position 0x0003'0002 gives order 2 and row 3; 0 gives order 0, row 0.
    const auto order = static_cast<int>(position & wordMask);
    const auto row = static_cast<int>(position >> 16);
    return engine_->play(handle, order, row, flags, reset != 0) ? 1 : 0;
}

std::uint32_t SoundLibraryOpenMpt::BASS_ChannelGetLevel(std::uint32_t handle)
{
    return engine_ ? engine_->level(handle) : 0;
}

std::uint32_t SoundLibraryOpenMpt::BASS_ChannelIsActive(std::uint32_t handle)
{
    // Without an engine every handle reads as stopped.
    return engine_ && engine_->playing(handle) ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

double SoundLibraryOpenMpt::moduleLengthSeconds(HMUSIC handle)
{
    // 0.0 without an engine, as for an unknown handle.
    return engine_ ? engine_->durationSeconds(handle) : 0.0;
}

} // namespace music
