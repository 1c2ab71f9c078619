// ModuleChannel: one loaded module — its bytes, its libopenmpt player and its settings.
#pragma once

#include "music/LevelHistory.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace openmpt {
class module;
}

namespace music {

// Owns a copy of the module's bytes (so it can be restarted as freshly
// loaded) and the libopenmpt module rendering it. Not thread-safe: the engine
// calls it under its lock, except that a fresh player may be built
// (makePlayer) without the lock and handed over under it.
class ModuleChannel {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // A channel for `bytes`, or null when they are not an XM, IT, S3M or MOD
    // module (or, with musicAnyFormat in `flags`, any module libopenmpt reads).
    static std::unique_ptr<ModuleChannel> load(std::span<const std::uint8_t> bytes, std::uint32_t flags);
    // The same on bytes the channel may share rather than copy. Any thread.
    static std::unique_ptr<ModuleChannel> load(Bytes bytes, std::uint32_t flags);
    ~ModuleChannel();

    // A fresh player for these bytes (null if libopenmpt refuses them, or if
    // they are not one of the four formats and `flags` lacks musicAnyFormat).
    // Any thread.
    static std::unique_ptr<openmpt::module> makePlayer(const Bytes& bytes, std::uint32_t flags);
    const Bytes& bytes() const { return bytes_; }
    // Replaces the player (a restart) and applies the current settings to it.
    void replacePlayer(std::unique_ptr<openmpt::module> player);

    void setFlags(std::uint32_t flags);
    void setPanSeparation(std::uint32_t pan);
    // Seeks to an order and row.
    void seek(int order, int row);
    // One pass through the module, in seconds (0 when unknown).
    double durationSeconds() const;
    // Renders up to `frames` stereo frames; fewer (then zero-filled) at the end of a
    // module that does not loop, after which the channel stops playing.
    void render(int sampleRate, std::span<std::int16_t> stereo);
    // True while the player stands exactly as freshly made: nothing rendered,
    // no seek. A restart then has nothing to undo.
    bool atStart() const { return atStart_; }

    bool playing = false;
    LevelHistory history;

private:
    ModuleChannel(Bytes bytes, std::unique_ptr<openmpt::module> player, std::uint32_t flags);
    void applySettings();

    Bytes bytes_;
    std::unique_ptr<openmpt::module> player_;
    std::uint32_t flags_ = 0;
    std::uint32_t pan_ = 50;
    bool atStart_ = true;
};

} // namespace music
