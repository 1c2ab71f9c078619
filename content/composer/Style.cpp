// Drawing a tune's style from its seed, with a few tunes given a character by their name.
#include "Style.h"

#include <string_view>

namespace composer {

namespace {
    // Each of the six cases is equally likely because between(0, 5) is inclusive at both ends, and
    // the last case is the one reached by 5. Fields run timbre, cycle length, brightness, attack,
    // decay, sustain, pulse width, bell ratio.
    ToneRecipe leadTone(Random& random, int cycleLength)
    {
        switch (random.between(0, 5)) {
        case 0:
            return { Timbre::pulse, cycleLength, 0.8, 0.005, 0.3, 0.7, 0.25, 0 };
        case 1:
            return { Timbre::saw, cycleLength, 0.55, 0.01, 0.4, 0.65, 0, 0 };
        case 2:
            return { Timbre::square, cycleLength, 0.6, 0.005, 0.25, 0.6, 0, 0 };
        case 3:
            return { Timbre::triangle, cycleLength, 0.5, 0.02, 0.3, 0.8, 0, 0 };
        case 4:
            return { Timbre::organ, cycleLength, 0.5, 0.01, 0.2, 0.8, 0, 0 };
        default:
            return { Timbre::pulse, cycleLength, 0.7, 0.005, 0.5, 0.5, 0.125, 0 };
        }
    }

    ToneRecipe counterTone(Random& random, int cycleLength)
    {
        // The counter is always a one-shot (sustain 0): half the time a bell whose modulator ratio
        // is 2, 3 or 4, otherwise a pluck.
        if (random.chance(0.5))
            return { Timbre::bell, cycleLength, 0.5 + 0.4 * random.fraction(), 0.002, 1.2, 0.0, 0,
                random.between(2, 4) };
        return { Timbre::pluck, cycleLength, 0.4 + 0.5 * random.fraction(), 0.002, 0.7, 0.0, 0, 0 };
    }

    ToneRecipe chordTone(Random& random, int cycleLength, Texture texture)
    {
        // The stabs branch draws nothing from the generator, so the texture changes how many
        // values every later choice in chooseStyle sees.
        if (texture == Texture::stabs)
            return { Timbre::pluck, cycleLength, 0.7, 0.003, 0.35, 0.0, 0, 0 };
        return { Timbre::pad, cycleLength, 0.3 + 0.4 * random.fraction(), 0.12 + 0.2 * random.fraction(), 0,
            1.0, 0, 0 };
    }

    ToneRecipe bassTone(Random& random, int cycleLength)
    {
        switch (random.between(0, 3)) {
        case 0:
            return { Timbre::saw, cycleLength, 0.35, 0.005, 0.35, 0.55, 0, 0 };
        case 1:
            return { Timbre::sub, cycleLength, 0.8, 0.005, 0.4, 0.7, 0, 0 };
        case 2:
            return { Timbre::square, cycleLength, 0.3, 0.005, 0.3, 0.6, 0, 0 };
        default:
            return { Timbre::pluck, cycleLength, 0.45, 0.003, 0.6, 0.0, 0, 0 };
        }
    }

    // A plain substring test, so a title counts wherever the text appears in the file name, for
    // example "old_waltz_2".
    bool named(const std::string& fileName, std::string_view part)
    {
        return fileName.find(part) != std::string::npos;
    }
} // namespace

Style chooseStyle(const std::string& fileName, Output output, Target target)
{
    // Every draw below comes from this one generator in a fixed order, so a file name always
    // yields the same style; adding, removing or reordering a draw changes the style of every tune
    // drawn after that point.
    Random random(seedOf(fileName));
    Style style {};
    style.output = output;
    style.target = target;
    style.speed = 6;
    style.rowsPerBeat = 4;
    style.beatsPerBar = 4;
    style.tempo = random.between(88, 140);
    style.key = random.between(0, 11);
    style.scale = random.pick(scales());
    const std::vector<Progression> progressions = progressionsFor(style.scale);
    style.verseChords = random.pick(progressions);
    style.chorusChords = random.pick(progressions);
    style.breakChords = random.pick(progressions);
    const std::vector<Groove> grooves
        = { Groove::fourOnFloor, Groove::backbeat, Groove::breakbeat, Groove::halfTime, Groove::shuffle };
    style.groove = random.pick(grooves);
    style.bassLine = static_cast<BassLine>(random.between(0, 4));
    style.texture = random.chance(0.7) ? Texture::pad : Texture::stabs;
    style.swing = style.groove == Groove::shuffle && target == Target::tracker;
    style.sparseDrums = false;
    style.melodyDensity = 0.3 + 0.5 * random.fraction();
    style.targetSeconds = 55.0 + 45.0 * random.fraction();

    // Cycle lengths: longer cycles carry more harmonics; the Amiga target plays at about 8.4 kHz at C-2.
    const int toneCycle = target == Target::amiga ? 32 : 64;
    const int bassCycle = target == Target::amiga ? 32 : 128;
    style.lead = leadTone(random, toneCycle);
    style.counter = counterTone(random, toneCycle);
    style.chords = chordTone(random, toneCycle, style.texture);
    style.bass = bassTone(random, bassCycle);
    // For example, key 0 gives 72 and key 1 gives 73, while key 2 gives 62 and key 11 gives 71.
    style.leadOctave = 60 + style.key + (style.key < 2 ? 12 : 0); // tonic between D-5 and C#-6

    // A few titles ask for a character of their own.
    if (named(fileName, "waltz")) {
        // A waltz has 3 beats of 4 rows, so a pattern holds 48 rows instead of 64.
        style.beatsPerBar = 3;
        style.groove = Groove::waltz;
        style.swing = false;
        style.tempo = random.between(120, 150);
    }
    if (named(fileName, "music_box") || named(fileName, "goodnight") || named(fileName, "slow_orbit")
        || named(fileName, "deep_field")) {
        style.tempo = random.between(76, 92);
        style.sparseDrums = true;
        // This block runs after the waltz block so that it keeps a waltz groove and changes only
        // other grooves to half time.
        style.groove = style.groove == Groove::waltz ? Groove::waltz : Groove::halfTime;
        style.texture = Texture::pad;
        // Redrawn because the texture is forced to pad here; a stabs style would otherwise keep
        // its pluck chord recipe.
        style.chords = chordTone(random, toneCycle, Texture::pad);
    }
    if (named(fileName, "music_box")) {
        style.lead = { Timbre::bell, toneCycle, 0.45, 0.002, 1.4, 0.0, 0, 3 };
        style.counter = { Timbre::bell, toneCycle, 0.3, 0.002, 1.0, 0.0, 0, 2 };
    }
    if (named(fileName, "arcade") || named(fileName, "robots") || named(fileName, "pixel")) {
        style.lead
            = { Timbre::pulse, toneCycle, 0.9, 0.002, 0.2, 0.6, 0.125 + 0.125 * random.between(0, 2), 0 };
        style.bass = { Timbre::square, bassCycle, 0.5, 0.002, 0.2, 0.7, 0, 0 };
    }
    // Placed last so that it overrides any title's lead octave and swing; key 11 gives 71, inside
    // the 48..83 range.
    if (target == Target::amiga) {
        // ProTracker holds three octaves: C-1..B-3 here sit at notes 48..83.
        style.leadOctave = 60 + style.key;
        style.swing = false;
    }
    return style;
}

} // namespace composer
