// Drum patterns per groove, with accents, ghost notes, fills and section-dependent sparseness.
#include "Arrangement.h"

#include <string_view>

namespace composer {

namespace {
    // Each string is one bar, indexed by row offset within the bar. The waltz strings are twelve
    // characters long.
    struct GrooveSteps {
        std::string_view kick; // one character per row of a bar: 'x' hit
        std::string_view snare;
        std::string_view hat; // 'x' closed, 'o' open
    };

    GrooveSteps stepsFor(Groove groove)
    {
        switch (groove) {
        case Groove::fourOnFloor:
            return { "x...x...x...x...", "....x.......x...", "x.x.x.o.x.x.x.o." };
        case Groove::backbeat:
            return { "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x." };
        case Groove::breakbeat:
            return { "x.x.......x.....", "....x..x.x..x..x", "xxxxxxxxxxxxxxxx" };
        case Groove::halfTime:
            return { "x.....x...x.....", "........x.......", "x.x.x.x.x.x.x.x." };
        case Groove::waltz:
            return { "x...........", "....x...x...", "x.x.x.x.x.x." };
        case Groove::shuffle:
            return { "x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x." };
        }
        // Reached only for a Groove value outside the switch: a kick on the downbeat and nothing
        // else.
        return { "x...............", "................", "................" };
    }

    // Any character other than '.' counts, so an open hat 'o' is a hit. The modulo repeats a
    // string when the bar has more rows than it.
    bool hit(std::string_view steps, int row)
    {
        return steps[static_cast<std::size_t>(row) % steps.size()] != '.';
    }

    void writeFill(
        PatternWriter& writer, const Style& style, const Layout& layout, Random& random, int barStart)
    {
        const int rowsPerBar = style.rowsPerBar();
        // The fill covers the bar's last one or two beats, chosen at random.
        const int fillStart
            = barStart + rowsPerBar - (random.chance(0.5) ? style.rowsPerBeat : 2 * style.rowsPerBeat);
        const int step = random.chance(0.6) ? 1 : 2;
        const bool withToms = layout.tom != 0 && random.chance(0.6);
        int tomNote = PatternWriter::drumNote + 7;
        for (int row = fillStart; row < barStart + rowsPerBar; row += step) {
            // Volume rises from 28 towards 58 across the fill. Example: with an eight-row fill,
            // the row four rows in gets 28 + 30*4/8 = 43.
            const int volume = 28 + 30 * (row - fillStart) / (barStart + rowsPerBar - fillStart);
            // Toms take the last two rows of every four-row group, each two semitones below the
            // one before, starting at drumNote+7. Without a percussion channel those rows stay
            // snare hits.
            if (withToms && (row - fillStart) % 4 >= 2 && layout.percussionChannel >= 0) {
                writer.drum(row, layout.percussionChannel, layout.tom, volume + 6, tomNote);
                tomNote -= 2;
            } else {
                writer.drum(row, layout.snareChannel, layout.snare, volume);
            }
        }
    }
} // namespace

void writeDrums(
    PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout, Random& random)
{
    const GrooveSteps steps = stepsFor(style.groove);
    const int rowsPerBar = style.rowsPerBar();
    // A clap, when the layout has one, takes the snare's place on the strong snare steps.
    const int backbeat = layout.clap != 0 ? layout.clap : layout.snare;
    for (int bar = 0; bar < 4; ++bar) {
        const int barStart = bar * rowsPerBar;
        const bool lastBar = bar == 3;
        bool kicks = true, snares = true, hats = true, shakers = false;
        // Intro adds kick at bar 3 and snare at bar 4. Breakdown drops kick and snare and brings
        // hats in at bar 3. Outro sheds snare after bar 2, then kick and hats in the last bar.
        switch (plan.section) {
        case Section::intro:
            kicks = bar >= 2;
            snares = bar >= 3;
            break;
        case Section::breakdown:
            kicks = false;
            snares = false;
            hats = bar >= 2;
            shakers = true;
            break;
        case Section::outro:
            snares = bar < 2;
            kicks = bar < 3;
            hats = bar < 3;
            break;
        case Section::verse:
        case Section::chorus:
            shakers = plan.section == Section::chorus;
            break;
        }
        // Sparse drums keep snares only in the chorus and turn shakers on in every section; the
        // breakdown already has them.
        if (style.sparseDrums) {
            snares = snares && plan.section == Section::chorus;
            shakers = shakers || plan.section != Section::breakdown;
        }
        const bool fill = lastBar && plan.fillAtEnd && plan.section != Section::outro;
        for (int offset = 0; offset < rowsPerBar; ++offset) {
            const int row = barStart + offset;
            // When a fill follows, the groove stops two beats before the bar's end, the longest
            // fill writeFill makes. drum() never replaces an existing note, so groove hits left
            // there would block the fill.
            if (fill && offset >= rowsPerBar - 2 * style.rowsPerBeat)
                break;
            const bool onBeat = offset % style.rowsPerBeat == 0;
            // With sparse drums the kick plays only on the bar's first row.
            if (kicks && hit(steps.kick, offset) && !(style.sparseDrums && offset != 0))
                writer.drum(row, layout.kickChannel, layout.kick, 62);
            if (snares && hit(steps.snare, offset))
                writer.drum(row, layout.snareChannel, offset % 4 == 0 ? backbeat : layout.snare,
                    offset % 4 == 0 ? 52 : 30);
            // Ghost notes now and then on later passes.
            if (snares && plan.variation % 2 == 1 && offset % 4 == 3 && random.chance(0.25))
                writer.drum(row, layout.snareChannel, layout.snare, 16);
            if (hats && hit(steps.hat, offset)) {
                const bool open = steps.hat[static_cast<std::size_t>(offset) % steps.hat.size()] == 'o';
                // Example: an on-beat even row gives 34+4 = 38, an even off-beat row 28, and an
                // odd row 24. Sparse drums take ten off each.
                const int volume
                    = (onBeat ? 34 : 24) + (offset % 2 == 0 ? 4 : 0) - (style.sparseDrums ? 10 : 0);
                writer.drum(row, layout.hatChannel, open ? layout.openHat : layout.closedHat, volume);
            }
            // Shakers play on every second row, quieter on the beat (22) than between beats (30).
            if (shakers && layout.percussionChannel >= 0 && offset % 2 == 0)
                writer.drum(row, layout.percussionChannel, layout.shaker, onBeat ? 22 : 30);
        }
        // The fill is written after the groove loop, into the rows the loop left free.
        if (fill)
            writeFill(writer, style, layout, random, barStart);
    }
    // Swing: long rows on the beat halves, short rows between (the average speed stays).
    if (style.swing && layout.hatChannel >= 0)
        for (int row = 0; row < writer.rows(); ++row)
            writer.effect(row, layout.hatChannel, modwriter::Effect::setSpeed,
                static_cast<std::uint8_t>(row % 2 == 0 ? style.speed + 1 : style.speed - 1));
}

} // namespace composer
