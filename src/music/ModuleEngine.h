// ModuleEngine: the loaded modules, their mix, and the render thread feeding the sink.
#pragma once

#include "music/ModuleChannel.h"
#include "platform/audio/AudioSink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace music {

// Owns the modules (by handle), the output state and, once output is
// started, the sink and the render thread. Every public operation may be
// called from any thread; all state is guarded by one lock, which the render
// thread holds while it renders a block but not while the sink blocks. While
// nothing sounds (output stopped and faded, or no module playing) the render
// thread sleeps until output starts or a module plays, unless the sink
// records silence.
class ModuleEngine {
public:
    static constexpr int channels = 2;
    // 80 ms at 44100 Hz: the render thread wakes 12.5 times a second. On a
    // busy machine a wake-up, with the caches it finds cold, costs as much as
    // decoding tens of milliseconds of sound. A sink's write returns once the
    // whole block is queued, so a longer block does not shorten the time the
    // next one has to arrive; it only lengthens, by up to a block, the time
    // before a change of tune is heard. Levels follow the frames played, not
    // the blocks, so the meters are unaffected.
    static constexpr std::size_t blockFrames = 3528;
    static constexpr int levelWindowMilliseconds = 20;
    static constexpr int fadeMilliseconds = 5; // the fade to silence when output stops

    explicit ModuleEngine(int sampleRate);
    ~ModuleEngine();
    ModuleEngine(const ModuleEngine&) = delete;
    ModuleEngine& operator=(const ModuleEngine&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Hands the engine an opened stereo 16-bit sink and starts the render thread.
    void startOutputThread(std::unique_ptr<platform::AudioSink> sink);
    // Ends the render thread and closes the sink (dropping what is queued).
    void stopOutputThread();

    // A handle for the module, 0 when the bytes are not a module.
    std::uint32_t load(std::span<const std::uint8_t> bytes, std::uint32_t flags);
    // A handle for a channel parsed already (0 for none).
    std::uint32_t add(std::unique_ptr<ModuleChannel> channel);
    bool free(std::uint32_t handle);
    void freeAll();
    // Output on; modules sound only once played.
    void start();
    // Output off, fading out; every module stops where it is.
    void stop();
    bool setPanSeparation(std::uint32_t handle, std::uint32_t pan);
    bool play(std::uint32_t handle, int order, int row, std::uint32_t flags, bool reset);
    std::uint32_t level(std::uint32_t handle) const;
    // Whether the module sounds: output on and the module played.
    bool playing(std::uint32_t handle) const;
    // One pass through the module, in seconds; 0 for an unknown handle.
    double durationSeconds(std::uint32_t handle) const;

    // The render path: the next frames of the mix into `stereo` (interleaved),
    // with level tracking. The render thread calls it; so do benchmarks, on an
    // engine without output.
    void render(std::span<std::int16_t> stereo);

private:
    void renderLoop();
    // True while a block would be all silence that nothing needs.
    bool silentLocked() const;
    void renderLocked(std::span<std::int16_t> stereo);
    void fadeLocked(std::span<std::int16_t> stereo);
    ModuleChannel* findLocked(std::uint32_t handle) const;

    const int sampleRate_;
    const std::uint64_t fadeFrames_;
    const std::uint64_t levelWindowFrames_;

    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::unique_ptr<ModuleChannel>> channels_;
    std::uint32_t lastHandle_ = 0;
    bool outputRunning_ = false;
    std::uint64_t framesRendered_ = 0;
    std::int16_t lastLeft_ = 0; // the last frame before output stopped, the start of the fade
    std::int16_t lastRight_ = 0;
    std::uint64_t fadePosition_ = 0;
    std::vector<std::int16_t> channelBuffer_;
    std::vector<std::int32_t> mixBuffer_;

    // Set before the thread starts and cleared after it ends, both under the
    // lock; the render thread uses it without the lock while it runs.
    std::unique_ptr<platform::AudioSink> sink_;
    std::thread renderThread_;
    std::atomic<bool> quitRequested_ { false };
    // Wakes a render thread that sleeps through silence.
    std::condition_variable soundMayStart_;
};

} // namespace music
