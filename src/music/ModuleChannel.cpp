// One loaded module on libopenmpt.
#include "music/ModuleChannel.h"

#include "music/SoundLibrary.h"

#include <algorithm>
#include <array>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string_view>

namespace music {
namespace {
    // libopenmpt reads many formats; the library plays these four unless asked for any.
    constexpr std::array<std::string_view, 4> playableTypes = { "xm", "it", "s3m", "mod" };
    // Pan is clamped to 0..100 and doubled into libopenmpt's separation percent: 50 gives 100 and
    // 100 gives 200.
    constexpr std::uint32_t maximumPan = 100;
    constexpr int separationPerPan = 2; // pan 50 = 100 %, libopenmpt's own separation
    // These are libopenmpt repeat counts: -1 repeats forever, 0 plays once with no repeat.
    constexpr int loopForever = -1;
    constexpr int playOnce = 0;
    // These are libopenmpt ramping strengths: -1 is its default, 0 turns ramping off.
    constexpr int defaultRamping = -1;
    constexpr int rampingOff = 0;
} // namespace

std::unique_ptr<openmpt::module> ModuleChannel::makePlayer(const Bytes& bytes, std::uint32_t flags)
{
    if (!bytes || bytes->empty())
        return nullptr;
    // The libopenmpt constructor throws on bytes it cannot load. Any exception here, including
    // from the settings calls, yields null.
    try {
        std::ostringstream discardedLog; // libopenmpt's load messages are of no use to the listener
        auto player = std::make_unique<openmpt::module>(bytes->data(), bytes->size(), discardedLog);
        // The "type" metadata is matched exactly against the four names unless musicAnyFormat is
        // set.
        const std::string type = player->get_metadata("type");
        if ((flags & musicAnyFormat) == 0
            && std::find(playableTypes.begin(), playableTypes.end(), type) == playableTypes.end())
            return nullptr;
        // Dither would make two renders of the same module differ.
        player->ctl_set_integer("dither", 0);
        return player;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<ModuleChannel> ModuleChannel::load(std::span<const std::uint8_t> bytes, std::uint32_t flags)
{
    // The span is copied into a shared vector, so the channel owns bytes it can re-parse on a
    // restart.
    return load(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), flags);
}

std::unique_ptr<ModuleChannel> ModuleChannel::load(Bytes bytes, std::uint32_t flags)
{
    if (bytes == nullptr)
        return nullptr;
    auto player = makePlayer(bytes, flags);
    if (!player)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<ModuleChannel>(new ModuleChannel(std::move(bytes), std::move(player), flags));
}

ModuleChannel::ModuleChannel(Bytes bytes, std::unique_ptr<openmpt::module> player, std::uint32_t flags)
    : bytes_(std::move(bytes))
    , player_(std::move(player))
    , flags_(flags)
{
    // A new channel's player gets the flags and the default pan of 50 at once.
    applySettings();
}

ModuleChannel::~ModuleChannel() = default;

void ModuleChannel::replacePlayer(std::unique_ptr<openmpt::module> player)
{
    player_ = std::move(player);
    // A replacement player is freshly made, so nothing remains to undo on the next restart.
    atStart_ = true;
    applySettings();
}

void ModuleChannel::setFlags(std::uint32_t flags)
{
    // BASS_MUSIC_KEEPFLAGS leaves the stored flags and the player untouched.
    if (flags == BASS_MUSIC_KEEPFLAGS)
        return;
    flags_ = flags;
    applySettings();
}

void ModuleChannel::setPanSeparation(std::uint32_t pan)
{
    pan_ = std::min(pan, maximumPan);
    applySettings();
}

void ModuleChannel::applySettings()
{
    // Without a player, settings stay in flags_ and pan_ until one is set.
    if (!player_)
        return;
    // MONO forces separation 0 whatever the pan. Either ramp flag turns on default ramping.
    const bool mono = (flags_ & BASS_MUSIC_MONO) != 0;
    const bool ramping = (flags_ & (BASS_MUSIC_RAMP | BASS_MUSIC_RAMPS)) != 0;
    player_->set_repeat_count((flags_ & BASS_MUSIC_LOOP) != 0 ? loopForever : playOnce);
    // Separation 0 gives both channels the same mono mix.
    player_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
        mono ? 0 : static_cast<int>(pan_) * separationPerPan);
    player_->set_render_param(
        openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, ramping ? defaultRamping : rampingOff);
}

void ModuleChannel::seek(int order, int row)
{
    if (player_)
        player_->set_position_order_row(order, row);
    // A seek clears atStart_ even without a player, so the next reset play builds a fresh one.
    atStart_ = false;
}

double ModuleChannel::durationSeconds() const
{
    return player_ ? player_->get_duration_seconds() : 0.0;
}

void ModuleChannel::render(int sampleRate, std::span<std::int16_t> stereo)
{
    const std::size_t frames = stereo.size() / 2;
    std::size_t rendered = 0;
    // Rendering moves the player, so atStart_ is cleared before the first read.
    if (player_ && playing) {
        atStart_ = false;
        try {
            // A read may return fewer frames than asked, so reading continues until the block is
            // full or a read returns 0.
            while (rendered < frames) {
                const std::size_t count = player_->read_interleaved_stereo(
                    sampleRate, frames - rendered, stereo.data() + rendered * 2);
                if (count == 0)
                    break; // the end of a module that does not loop
                rendered += count;
            }
        } catch (const std::exception&) {
            // A player that fails mid-song is treated as ended.
        }
    }
    // A short render, or none at all (no player, or not playing), zero-fills the rest and stops
    // the channel. With 3528 frames and 1000 rendered, samples 2000 to 7055 become 0.
    if (rendered < frames) {
        std::fill(
            stereo.begin() + static_cast<std::ptrdiff_t>(rendered * 2), stereo.end(), std::int16_t { 0 });
        playing = false;
    }
}

} // namespace music
