// Checks a song against a format's limits before any bytes are written.
#include "modwriter/SongLimits.h"

#include <algorithm>

namespace modwriter {

namespace {
    std::string describe(const SongLimits& limits, const std::string& what)
    {
        // Every error text starts with the format name, such as "XM: too many instruments".
        return std::string(limits.formatName) + ": " + what;
    }

    std::string checkCell(const Cell& cell, const Song& song, const SongLimits& limits)
    {
        // The two special note values pass whatever the format's note range is.
        if (cell.note != noNote && cell.note != releaseNote
            && (cell.note < limits.lowestNote || cell.note > limits.highestNote))
            return describe(limits, "note " + std::to_string(cell.note) + " out of range");
        // Instrument numbers are 1-based, so a song with 3 instruments accepts 0 (none) through 3.
        if (cell.instrument < 0 || cell.instrument > static_cast<int>(song.instruments.size()))
            return describe(limits, "instrument " + std::to_string(cell.instrument) + " does not exist");
        if (cell.volume != noVolume && (cell.volume < 0 || cell.volume > maxVolume))
            return describe(limits, "volume " + std::to_string(cell.volume) + " out of range");
        return {};
    }

    std::string checkInstrument(const Instrument& instrument, const SongLimits& limits)
    {
        const Sample& sample = instrument.sample;
        if (sample.frames.size() > limits.maxSampleFrames)
            return describe(limits, "sample of " + instrument.name + " is too long");
        // The test uses subtraction rather than loopStart + loopLength, so large values cannot
        // wrap around. The subtraction cannot underflow because loopStart < size is tested first.
        // For example 100 frames with start 90 and length 20 leaves 10 < 20, so the loop is
        // rejected.
        if (sample.loopLength > 0
            && (sample.loopStart >= sample.frames.size()
                || sample.frames.size() - sample.loopStart < sample.loopLength))
            return describe(limits, "loop of " + instrument.name + " lies outside the sample");
        if (sample.volume < 0 || sample.volume > maxVolume)
            return describe(limits, "default volume of " + instrument.name + " out of range");
        // Written as a negated comparison so that a NaN rate fails as well as zero or a negative
        // rate.
        if (!(sample.baseRate > 0.0))
            return describe(limits, "base rate of " + instrument.name + " is not positive");
        return {};
    }
} // namespace

std::string checkSong(const Song& song, const SongLimits& limits)
{
    if (song.channelCount < limits.minChannels || song.channelCount > limits.maxChannels)
        return describe(limits, std::to_string(song.channelCount) + " channels not supported");
    // An empty list means default panning; otherwise channelPanning indexes it by channel, so its
    // length must match the channel count exactly.
    if (!song.channelPanning.empty() && static_cast<int>(song.channelPanning.size()) != song.channelCount)
        return describe(limits, "channel panning list does not match the channel count");
    if (static_cast<int>(song.instruments.size()) > limits.maxInstruments)
        return describe(limits, "too many instruments");
    // Songs with no patterns or no orders are rejected, which lets usedPatternCount take the
    // maximum without an empty check.
    if (song.patterns.empty() || static_cast<int>(song.patterns.size()) > limits.maxPatterns)
        return describe(limits, "pattern count out of range");
    if (song.orders.empty() || static_cast<int>(song.orders.size()) > limits.maxOrders)
        return describe(limits, "order count out of range");
    // These ranges are the same as those given for the setSpeed and setTempo effects.
    if (song.initialSpeed < 1 || song.initialSpeed > 31 || song.initialTempo < 32 || song.initialTempo > 255)
        return describe(limits, "initial speed or tempo out of range");
    for (int order : song.orders)
        if (order < 0 || order >= static_cast<int>(song.patterns.size()))
            return describe(limits, "order refers to missing pattern " + std::to_string(order));
    for (const Pattern& pattern : song.patterns) {
        if (pattern.rows < limits.minRows || pattern.rows > limits.maxRows)
            return describe(limits, std::to_string(pattern.rows) + " rows in a pattern not supported");
        // This size check keeps Pattern::at, which does no bounds check, inside cells for every
        // row and channel the writers visit.
        if (pattern.cells.size() != static_cast<std::size_t>(pattern.rows * song.channelCount))
            return describe(limits, "pattern cell count does not match rows times channels");
        for (const Cell& cell : pattern.cells)
            if (std::string error = checkCell(cell, song, limits); !error.empty())
                return error;
    }
    for (const Instrument& instrument : song.instruments)
        if (std::string error = checkInstrument(instrument, limits); !error.empty())
            return error;
    return {};
}

std::string checkEnvelope(
    const Envelope& envelope, const std::string& owner, const char* formatName, int maxPoints)
{
    const std::string prefix = std::string(formatName) + ": envelope of " + owner;
    if (static_cast<int>(envelope.points.size()) > maxPoints)
        return prefix + " has too many points";
    for (std::size_t i = 0; i < envelope.points.size(); ++i) {
        const EnvelopePoint& point = envelope.points[i];
        // Ticks must rise strictly from point to point; equal ticks at neighbouring points count
        // as a bad point.
        if (point.value < 0 || point.value > 64 || point.tick < 0 || point.tick > 0xFFFF
            || (i > 0 && point.tick <= envelope.points[i - 1].tick))
            return prefix + " has a bad point";
    }
    // Only an index at or past the end is refused here; the writers treat a negative value as
    // having no sustain.
    if (envelope.sustainPoint >= static_cast<int>(envelope.points.size()))
        return prefix + " sustains at a missing point";
    return {};
}

int channelPanning(const Song& song, int channel)
{
    if (!song.channelPanning.empty())
        return std::clamp(song.channelPanning[static_cast<std::size_t>(channel)], 0, 255);
    const int lane = channel % 4;
    // Lanes 0 and 3 of each group of four go hard left and lanes 1 and 2 hard right. For example
    // channel 5 is lane 1, giving 255.
    return (lane == 0 || lane == 3) ? 0 : 255;
}

int usedPatternCount(const Song& song)
{
    // Orders {0, 2, 1} give 3. The list must not be empty, which checkSong ensures before any
    // writer calls this.
    return *std::max_element(song.orders.begin(), song.orders.end()) + 1;
}

} // namespace modwriter
