// Cell writing with the Amiga target's limits applied in one place.
#include "Arrangement.h"

#include <algorithm>

namespace composer {

using modwriter::Cell;

PatternWriter::PatternWriter(modwriter::Pattern& target, const Style& tuneStyle, const Layout& tuneLayout)
    : pattern(target)
    , style(tuneStyle)
    , layout(tuneLayout)
{
}

// Returns null outside the pattern or layout, so every writer silently drops such writes.
Cell* PatternWriter::cell(int row, int channel)
{
    if (row < 0 || row >= pattern.rows || channel < 0 || channel >= layout.channelCount)
        return nullptr;
    return &pattern.at(row, channel, layout.channelCount);
}

bool PatternWriter::isFree(int row, int channel) const
{
    if (row < 0 || row >= pattern.rows || channel < 0 || channel >= layout.channelCount)
        return false;
    const Cell& existing = pattern.at(row, channel, layout.channelCount);
    // A cell counts as free only when its note, effect and volume are all empty; the instrument is
    // not checked.
    return existing.note == modwriter::noNote && existing.effect == modwriter::Effect::none
        && existing.volume == modwriter::noVolume;
}

void PatternWriter::note(int row, int channel, int noteNumber, int instrument, int volume)
{
    Cell* target = cell(row, channel);
    if (target == nullptr)
        return;
    if (style.target == Target::amiga) {
        // Three octaves only: fold the note into C-1..B-3.
        while (noteNumber < 48)
            noteNumber += 12;
        while (noteNumber > 83)
            noteNumber -= 12;
        // On the Amiga an effect already in the cell wins, and the note goes without volume.
        if (target->effect != modwriter::Effect::none)
            volume = modwriter::noVolume;
    }
    target->note = noteNumber;
    target->instrument = instrument;
    // The volume is kept within noVolume..maxVolume.
    target->volume = std::clamp(volume, modwriter::noVolume, modwriter::maxVolume);
}

void PatternWriter::drum(int row, int channel, int instrument, int volume, int noteNumber)
{
    // A negative channel means the layout lacks that part, so the hit is skipped.
    if (channel < 0)
        return;
    Cell* target = cell(row, channel);
    // The first note written to a cell stays; later hits there are dropped.
    if (target == nullptr || target->note != modwriter::noNote)
        return;
    note(row, channel, noteNumber, instrument, volume);
}

void PatternWriter::release(int row, int channel)
{
    Cell* target = cell(row, channel);
    // A release never replaces a note. On the Amiga it also yields to an existing effect.
    if (target == nullptr || target->note != modwriter::noNote)
        return;
    if (style.target == Target::amiga && target->effect != modwriter::Effect::none)
        return;
    target->note = modwriter::releaseNote;
}

void PatternWriter::effect(int row, int channel, modwriter::Effect effect, std::uint8_t parameter)
{
    Cell* target = cell(row, channel);
    if (target == nullptr)
        return;
    // On the Amiga an existing volume or release keeps the cell. Between note() and effect(),
    // whichever writes first keeps that column.
    if (style.target == Target::amiga
        && (target->volume != modwriter::noVolume || target->note == modwriter::releaseNote))
        return;
    // A later effect on the same cell replaces an earlier one and its parameter.
    target->effect = effect;
    target->parameter = parameter;
}

} // namespace composer
