// Bass lines: the chord root in the low register, in one of several rhythmic figures,
// with an approach note into the next bar's chord.
#include "Arrangement.h"

namespace composer {

namespace {
    // One note of a bar's figure. The tables below fill 16 rows, or 12 rows for three beats, so
    // offsets and lengths assume that bar size.
    struct BassHit {
        int offset; // row within the bar
        int length; // rows
        int interval; // semitones above the root
    };

    std::vector<BassHit> figureFor(BassLine line, int beatsPerBar)
    {
        // In three beats every bass line plays the same figure: root, fifth and octave, four rows
        // each.
        if (beatsPerBar == 3)
            return { { 0, 4, 0 }, { 4, 4, 7 }, { 8, 4, 12 } };
        switch (line) {
        case BassLine::pulse:
            return { { 0, 2, 0 }, { 2, 2, 0 }, { 4, 2, 0 }, { 6, 2, 0 }, { 8, 2, 0 }, { 10, 2, 0 },
                { 12, 2, 0 }, { 14, 2, 0 } };
        case BassLine::rootFifth:
            return { { 0, 6, 0 }, { 6, 2, 0 }, { 8, 4, 7 }, { 12, 2, 12 }, { 14, 2, 7 } };
        case BassLine::syncopated:
            return { { 0, 3, 0 }, { 3, 3, 0 }, { 6, 4, 7 }, { 10, 2, 0 }, { 12, 4, 12 } };
        case BassLine::octaves:
            return { { 0, 2, 0 }, { 2, 2, 12 }, { 4, 2, 0 }, { 6, 2, 12 }, { 8, 2, 0 }, { 10, 2, 12 },
                { 12, 2, 0 }, { 14, 2, 12 } };
        case BassLine::sparse:
            return { { 0, 8, 0 }, { 8, 6, 7 }, { 14, 2, 12 } };
        }
        // Reached only for a BassLine value outside the switch: the root held for sixteen rows.
        return { { 0, 16, 0 } };
    }

    // The root of a chord in the bass register.
    int bassRoot(const Style& style, const BarHarmony& bar)
    {
        // Folds the root into the one octave starting at 48 on the Amiga or at 36 otherwise.
        // Example: degree note 62 with low 48 drops to 50 and then to 38, because 50 is not below
        // 60.
        const int low = style.target == Target::amiga ? 48 : 36;
        int root = degreeNote(style.scale, style.key, bar.degree);
        while (root < low)
            root += 12;
        while (root >= low + 12)
            root -= 12;
        return root;
    }
} // namespace

void writeBass(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout)
{
    const int rowsPerBar = style.rowsPerBar();
    // Intro and breakdown replace the style's figure with a root held until two rows before the
    // bar ends, then the fifth. The approach note below is also skipped for them.
    const bool held = plan.section == Section::breakdown || plan.section == Section::intro;
    const std::vector<BassHit> figure = held
        ? std::vector<BassHit> { { 0, rowsPerBar - 2, 0 }, { rowsPerBar - 2, 2, 7 } }
        : figureFor(style.bassLine, style.beatsPerBar);
    const bool sustains = style.bass.sustainLevel > 0.0;
    for (int bar = 0; bar < 4; ++bar) {
        // The intro bass enters only at the third bar.
        if (plan.section == Section::intro && bar < 2)
            continue;
        const int root = bassRoot(style, plan.bars[static_cast<std::size_t>(bar)]);
        // Bar 3 wraps to bar 0, so the last bar leans into this pattern's own first chord.
        const int nextRoot = bassRoot(style, plan.bars[static_cast<std::size_t>((bar + 1) % 4)]);
        for (std::size_t index = 0; index < figure.size(); ++index) {
            const BassHit& hitNote = figure[index];
            const int row = bar * rowsPerBar + hitNote.offset;
            int noteNumber = root + hitNote.interval;
            // The last hit of a bar leans into the next chord from a step away.
            if (index + 1 == figure.size() && nextRoot != root && !held)
                noteNumber = nextRoot + (nextRoot > root ? -2 : 2);
            // Hits on a beat row play at 58, the others at 50. The approach note overrides only
            // the pitch. Example: root 40 going to 45 makes the last hit 43, two semitones below
            // the target.
            const int volume = hitNote.offset % style.rowsPerBeat == 0 ? 58 : 50;
            writer.note(row, layout.bassChannel, noteNumber, layout.bass, volume);
            const int end = row + hitNote.length;
            // A gap exists when the next hit starts after this one ends. For the bar's last hit,
            // it exists when the hit ends before the bar does. Example: in the sparse figure,
            // {8,6} ends at row 14 where {14,2} starts, so no release is written between them.
            const bool gap = index + 1 < figure.size()
                ? figure[index + 1].offset > hitNote.offset + hitNote.length
                : hitNote.offset + hitNote.length < rowsPerBar;
            if (sustains && gap)
                writer.release(end, layout.bassChannel);
        }
    }
}

} // namespace composer
