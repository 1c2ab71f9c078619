// Melodies: a two-bar motif answered by a varied two bars that come home to the chord;
// and the counter part: an echo of the lead, a chord arpeggio, or the motif slowed down.
#include "Arrangement.h"

#include <algorithm>
#include <cstdlib>

namespace composer {

namespace {
    // Melody degrees stay within -3..10 relative to the lead's tonic.
    constexpr int lowestDegree = -3;
    constexpr int highestDegree = 10;

    // The degree nearest to wanted whose note is a tone of the chord.
    int nearestChordDegree(const Style& style, const BarHarmony& bar, int wanted)
    {
        // Searches outward from wanted, lower before higher at each distance, up to three degrees
        // away. Distance 0 tests wanted itself. Example: if wanted 3 is not a chord tone but 2 is,
        // 2 is returned. If nothing within three degrees matches, wanted comes back unchanged.
        for (int distance = 0; distance < 4; ++distance)
            for (int sign : { -1, 1 }) {
                const int degree = wanted + sign * distance;
                if (isChordTone(degreeNote(style.scale, style.key, degree), bar.tones))
                    return degree;
            }
        return wanted;
    }

    // leadOctave is the tonic in the melody's register, so degrees count from there.
    int melodyNote(const Style& style, int degree)
    {
        // The key is replaced by leadOctave, so degree 0 is the tonic at the melody's pitch.
        return degreeNote(style.scale, style.leadOctave, degree);
    }

    struct PlacedNote {
        int row;
        int length;
        int note;
    };

    // Realises the motif over four bars: bars 1-2 as written, bars 3-4 varied and cadencing.
    std::vector<PlacedNote> phrase(
        const Style& style, const PatternPlan& plan, const Motif& motif, Random& random, int stretch)
    {
        const int rowsPerBar = style.rowsPerBar();
        const int twoBars = 2 * rowsPerBar;
        std::vector<PlacedNote> notes;
        for (int half = 0; half < 2; ++half) {
            for (std::size_t index = 0; index < motif.size(); ++index) {
                const MotifNote& source = motif[index];
                // Stretch multiplies onsets and lengths. Notes whose stretched start reaches past
                // two bars are dropped, so at stretch 2 only the motif's first half is played.
                const int start = source.start * stretch;
                if (start >= twoBars)
                    break;
                // Half 1 repeats the motif two bars later as the answer.
                const int row = half * twoBars + start;
                const int bar = row / rowsPerBar;
                const BarHarmony& harmony = plan.bars[static_cast<std::size_t>(bar)];
                int degree = source.degree;
                // From the second pass of a section on, each note has a 20% chance of moving a
                // degree up or down.
                if (plan.variation > 0 && random.chance(0.2))
                    degree += random.chance(0.5) ? 1 : -1;
                // Last is the final motif note that still starts within the two bars at this
                // stretch.
                const bool last = index + 1 == motif.size() || motif[index + 1].start * stretch >= twoBars;
                if (half == 1 && last) {
                    // The answer ends on the chord's root near where the motif was going.
                    degree = nearestChordDegree(style, harmony, degree - 1);
                    while (!isChordTone(degreeNote(style.scale, style.key, degree), { harmony.tones[0] }))
                        --degree;
                }
                // Notes on every second beat of a bar are snapped to a chord tone.
                const bool strong = (row % rowsPerBar) % (2 * style.rowsPerBeat) == 0;
                if (strong)
                    degree = nearestChordDegree(style, harmony, degree);
                degree = std::clamp(degree, lowestDegree, highestDegree);
                const int length = std::min(source.length * stretch, twoBars - start);
                notes.push_back(
                    { row, (half == 1 && last) ? twoBars - start : length, melodyNote(style, degree) });
            }
        }
        return notes;
    }

    // Sustaining tones get a release row after each note unless another note starts on that row.
    // The release is skipped at the end of the pattern.
    void placeNotes(PatternWriter& writer, const std::vector<PlacedNote>& notes, int channel, int instrument,
        int volume, const ToneRecipe& tone, bool vibrato)
    {
        const bool sustains = tone.sustainLevel > 0.0;
        for (std::size_t index = 0; index < notes.size(); ++index) {
            const PlacedNote& placed = notes[index];
            writer.note(placed.row, channel, placed.note, instrument, volume);
            const int end = placed.row + placed.length;
            const bool nextStarts = index + 1 < notes.size() && notes[index + 1].row == end;
            // Notes of six rows or more get vibrato from their fourth row to their end, on
            // sustaining lead tones only.
            if (sustains && vibrato && placed.length >= 6)
                for (int row = placed.row + 3; row < end; ++row)
                    writer.effect(row, channel, modwriter::Effect::vibrato, 0x43);
            if (sustains && !nextStarts && end < writer.rows())
                writer.release(end, channel);
        }
    }
} // namespace

Motif makeMotif(const Style& style, Random& random, int lift)
{
    const int twoBars = 2 * style.rowsPerBar();
    // Each step of lift adds 0.15 density, within 0.1..0.95. Example: 0.5 with lift 2 gives 0.8.
    const double density = std::clamp(style.melodyDensity + 0.15 * lift, 0.1, 0.95);
    Motif motif;
    int row = 0;
    int degree = random.between(0, 4) + lift;
    while (row < twoBars) {
        // Density is the chance of a two-row note. Otherwise lengths of 4, 6 or 8 rows grow less
        // likely in turn.
        int length = random.chance(density) ? 2 : (random.chance(0.6) ? 4 : (random.chance(0.5) ? 6 : 8));
        // A note starting on an odd row lasts one row, bringing the next onset back to an even
        // row.
        if (row % 2 == 1)
            length = 1;
        length = std::min(length, twoBars - row);
        // After the first note, 12% of slots become rests of the drawn length.
        if (row > 0 && random.chance(0.12)) {
            row += length; // a rest
            continue;
        }
        const int roll = random.between(0, 11);
        // Of the twelve rolls, two repeat the degree, five step by one, three skip by two and two
        // leap by three or four. The direction is then a coin toss.
        const int step = roll < 2 ? 0 : (roll < 7 ? 1 : (roll < 10 ? 2 : random.between(3, 4)));
        degree += random.chance(0.5) ? step : -step;
        if (degree < lowestDegree + 1 || degree > highestDegree - 1)
            degree = std::clamp(degree, lowestDegree + 1, highestDegree - 1) + (degree > 4 ? -2 : 2);
        motif.push_back({ row, length, degree });
        row += length;
    }
    return motif;
}

void writeMelody(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    const Motif& motif, Random& random)
{
    // The lead is silent in intro and breakdown.
    if (plan.section == Section::intro || plan.section == Section::breakdown)
        return;
    std::vector<PlacedNote> notes = phrase(style, plan, motif, random, 1);
    // The outro keeps only the first two bars of the lead.
    if (plan.section == Section::outro)
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                        [&style](const PlacedNote& placed) { return placed.row >= 2 * style.rowsPerBar(); }),
            notes.end());
    placeNotes(writer, notes, layout.leadChannel, layout.lead, 50, style.lead, true);
}

void writeCounter(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    const Motif& motif, Random& random)
{
    // Without a counter channel, only the breakdown case below writes, and then on the lead
    // channel, which is silent in that section.
    const int channel = layout.counterChannel >= 0 ? layout.counterChannel : layout.leadChannel;
    if (plan.section == Section::breakdown) {
        // The motif at half speed, an octave lower, on the counter instrument.
        std::vector<PlacedNote> notes = phrase(style, plan, motif, random, 2);
        for (PlacedNote& placed : notes)
            placed.note -= 12;
        // Vibrato is off for the counter in every case.
        placeNotes(writer, notes, channel, layout.counter, 44, style.counter, false);
        return;
    }
    if (layout.counterChannel < 0)
        return;
    if (plan.section == Section::verse) {
        // An echo of the lead, three rows late and quieter.
        std::vector<PlacedNote> notes = phrase(style, plan, motif, random, 1);
        // The echo shifts the whole phrase three rows. Notes pushed past the pattern's end are
        // dropped.
        for (PlacedNote& placed : notes)
            placed.row += 3;
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                        [&writer](const PlacedNote& placed) { return placed.row >= writer.rows(); }),
            notes.end());
        // The echo uses the lead instrument and tone at volume 20.
        placeNotes(writer, notes, channel, layout.lead, 20, style.lead, false);
        return;
    }
    if (plan.section == Section::chorus || plan.section == Section::intro) {
        // A broken chord, an octave above the pad, in eighths.
        const int rowsPerBar = style.rowsPerBar();
        // In the intro the broken chord enters at the third bar, matching the bass.
        const int firstBar = plan.section == Section::intro ? 2 : 0;
        const bool downward = random.chance(0.5);
        for (int bar = firstBar; bar < 4; ++bar) {
            const std::vector<int>& tones = plan.bars[static_cast<std::size_t>(bar)].tones;
            // One note every two rows, cycling through the chord tones, reversed when downward.
            // Example: tones 60, 64, 67 upward give 72, 76, 79, 72 and so on.
            for (int step = 0; step < rowsPerBar / 2; ++step) {
                const std::size_t index = static_cast<std::size_t>(step) % tones.size();
                const int tone = tones[downward ? tones.size() - 1 - index : index] + 12;
                writer.note(bar * rowsPerBar + 2 * step, channel, tone, layout.counter, step == 0 ? 30 : 22);
            }
        }
    }
}

} // namespace composer
