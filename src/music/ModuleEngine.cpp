// The module engine: mixing, fading, level tracking and the render thread.
#include "music/ModuleEngine.h"

#include "music/SoundLibrary.h"

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <limits>

namespace music {
namespace {
    std::int16_t clampToSample(std::int32_t value)
    {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(
            value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
} // namespace

ModuleEngine::ModuleEngine(int sampleRate)
    : sampleRate_(sampleRate)
    , fadeFrames_(static_cast<std::uint64_t>(sampleRate) * fadeMilliseconds / 1000u)
    , levelWindowFrames_(static_cast<std::uint64_t>(sampleRate) * levelWindowMilliseconds / 1000u)
{
}

ModuleEngine::~ModuleEngine()
{
    stopOutputThread();
}

void ModuleEngine::startOutputThread(std::unique_ptr<platform::AudioSink> sink)
{
    stopOutputThread();
    {
        std::lock_guard lock(mutex_); // level() reads the sink under the lock
        sink_ = std::move(sink);
    }
    quitRequested_ = false;
    renderThread_ = std::thread([this] { renderLoop(); });
}

void ModuleEngine::stopOutputThread()
{
    {
        // Under the lock, so that a render thread about to sleep sees it.
        std::lock_guard lock(mutex_);
        quitRequested_ = true;
    }
    soundMayStart_.notify_all();
    if (renderThread_.joinable())
        renderThread_.join();
    std::unique_ptr<platform::AudioSink> closing;
    {
        std::lock_guard lock(mutex_);
        closing = std::move(sink_);
    }
    if (closing)
        closing->close();
}

void ModuleEngine::renderLoop()
{
    std::vector<std::int16_t> block(blockFrames * channels);
    const bool feedSilence = sink_->recordsSilence();
    while (!quitRequested_) {
        {
            std::unique_lock lock(mutex_);
            if (!feedSilence && silentLocked()) {
                soundMayStart_.wait(lock, [this] { return quitRequested_ || !silentLocked(); });
                continue;
            }
            renderLocked(block);
        }
        sink_->write(std::as_bytes(std::span<const std::int16_t>(block)));
    }
}

bool ModuleEngine::silentLocked() const
{
    if (!outputRunning_)
        return fadePosition_ >= fadeFrames_;
    return std::none_of(
        channels_.begin(), channels_.end(), [](const auto& entry) { return entry.second->playing; });
}

std::uint32_t ModuleEngine::load(std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    return add(ModuleChannel::load(bytes, flags)); // parsing needs no lock
}

std::uint32_t ModuleEngine::add(std::unique_ptr<ModuleChannel> channel)
{
    if (!channel)
        return 0;
    std::lock_guard lock(mutex_);
    do
        ++lastHandle_;
    while (lastHandle_ == 0 || channels_.contains(lastHandle_));
    channels_.emplace(lastHandle_, std::move(channel));
    return lastHandle_;
}

bool ModuleEngine::free(std::uint32_t handle)
{
    std::unique_ptr<ModuleChannel> released;
    {
        std::lock_guard lock(mutex_);
        auto found = channels_.find(handle);
        if (found == channels_.end())
            return false;
        released = std::move(found->second);
        channels_.erase(found);
    }
    return true; // the module is destroyed outside the lock
}

void ModuleEngine::freeAll()
{
    std::map<std::uint32_t, std::unique_ptr<ModuleChannel>> released;
    std::lock_guard lock(mutex_);
    released.swap(channels_);
}

void ModuleEngine::start()
{
    {
        std::lock_guard lock(mutex_);
        outputRunning_ = true;
    }
    soundMayStart_.notify_all();
}

void ModuleEngine::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (outputRunning_)
            fadePosition_ = 0;
        outputRunning_ = false;
        // Every module stops too (keeping its place): starting the output again
        // must not let a module sound on from where it was before it is played.
        for (auto& [handle, channel] : channels_)
            channel->playing = false;
    }
    soundMayStart_.notify_all(); // the fade is still to be rendered
}

bool ModuleEngine::setPanSeparation(std::uint32_t handle, std::uint32_t pan)
{
    std::lock_guard lock(mutex_);
    ModuleChannel* channel = findLocked(handle);
    if (channel == nullptr)
        return false;
    channel->setPanSeparation(pan);
    return true;
}

bool ModuleEngine::play(std::uint32_t handle, int order, int row, std::uint32_t flags, bool reset)
{
    // A restart of a module that has neither sounded nor moved since it was
    // loaded keeps its player: parsing the bytes again would give the same.
    bool needFreshPlayer = false;
    for (;;) {
        std::unique_ptr<openmpt::module> freshPlayer;
        if (needFreshPlayer) {
            ModuleChannel::Bytes bytes;
            {
                std::lock_guard lock(mutex_);
                ModuleChannel* channel = findLocked(handle);
                if (channel == nullptr)
                    return false;
                bytes = channel->bytes();
            }
            // Parsing the module again takes a while; the render thread goes on meanwhile.
            // The bytes were accepted when loaded: whatever their format, they restart.
            freshPlayer = ModuleChannel::makePlayer(bytes, musicAnyFormat);
            if (!freshPlayer)
                return false;
        }
        std::lock_guard lock(mutex_);
        ModuleChannel* channel = findLocked(handle);
        if (channel == nullptr)
            return false;
        if (reset && !freshPlayer && !channel->atStart()) {
            needFreshPlayer = true;
            continue;
        }
        if (freshPlayer)
            channel->replacePlayer(std::move(freshPlayer));
        channel->setFlags(flags);
        // A fresh player already stands at the start; seeking there would only disturb it.
        if (!reset || order != 0 || row != 0)
            channel->seek(order, row);
        channel->playing = true;
        soundMayStart_.notify_all();
        return true;
    }
}

std::uint32_t ModuleEngine::level(std::uint32_t handle) const
{
    std::lock_guard lock(mutex_);
    const ModuleChannel* channel = findLocked(handle);
    if (!outputRunning_ || channel == nullptr || !channel->playing)
        return 0;
    // Without a sink (benchmarks) what is rendered counts as played.
    const std::uint64_t played = sink_ ? sink_->framesPlayed() : framesRendered_;
    return channel->history.peakLevel(played, levelWindowFrames_);
}

bool ModuleEngine::playing(std::uint32_t handle) const
{
    std::lock_guard lock(mutex_);
    const ModuleChannel* channel = findLocked(handle);
    return outputRunning_ && channel != nullptr && channel->playing;
}

double ModuleEngine::durationSeconds(std::uint32_t handle) const
{
    std::lock_guard lock(mutex_);
    const ModuleChannel* channel = findLocked(handle);
    return channel != nullptr ? channel->durationSeconds() : 0.0;
}

ModuleChannel* ModuleEngine::findLocked(std::uint32_t handle) const
{
    const auto found = channels_.find(handle);
    return found == channels_.end() ? nullptr : found->second.get();
}

void ModuleEngine::render(std::span<std::int16_t> stereo)
{
    std::lock_guard lock(mutex_);
    renderLocked(stereo);
}

void ModuleEngine::renderLocked(std::span<std::int16_t> stereo)
{
    const std::size_t frames = stereo.size() / channels;
    stereo = stereo.first(frames * channels);
    if (!outputRunning_) {
        fadeLocked(stereo);
        framesRendered_ += frames;
        return;
    }
    ModuleChannel* only = nullptr;
    int playingCount = 0;
    for (auto& [handle, channel] : channels_) {
        if (channel->playing) {
            only = channel.get();
            ++playingCount;
        }
    }
    if (playingCount == 1) {
        // The usual case: one module, rendered straight into the block.
        only->render(sampleRate_, stereo);
        only->history.append(framesRendered_, stereo);
    } else {
        channelBuffer_.resize(stereo.size());
        mixBuffer_.assign(stereo.size(), 0);
        for (auto& [handle, channel] : channels_) {
            if (!channel->playing)
                continue;
            channel->render(sampleRate_, channelBuffer_);
            channel->history.append(framesRendered_, channelBuffer_);
            for (std::size_t index = 0; index < channelBuffer_.size(); ++index)
                mixBuffer_[index] += channelBuffer_[index];
        }
        std::transform(mixBuffer_.begin(), mixBuffer_.end(), stereo.begin(), clampToSample);
    }
    if (frames > 0) {
        lastLeft_ = stereo[(frames - 1) * channels];
        lastRight_ = stereo[(frames - 1) * channels + 1];
    }
    framesRendered_ += frames;
}

void ModuleEngine::fadeLocked(std::span<std::int16_t> stereo)
{
    // A straight ramp from the last sample played to silence, so stopping
    // does not click.
    const std::size_t frames = stereo.size() / channels;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::int32_t left = 0;
        std::int32_t right = 0;
        if (fadePosition_ < fadeFrames_) {
            const auto remaining = static_cast<std::int32_t>(fadeFrames_ - fadePosition_);
            const auto total = static_cast<std::int32_t>(fadeFrames_);
            left = lastLeft_ * remaining / total;
            right = lastRight_ * remaining / total;
            ++fadePosition_;
        }
        stereo[frame * channels] = static_cast<std::int16_t>(left);
        stereo[frame * channels + 1] = static_cast<std::int16_t>(right);
    }
}

} // namespace music
