// The character of one tune: tempo, metre, key, scale, groove, harmony and instrument set,
// all drawn from the tune's seed.
#pragma once

#include "Random.h"
#include "Synth.h"
#include "Theory.h"

#include <string>

namespace composer {

enum class Groove { fourOnFloor, backbeat, breakbeat, halfTime, waltz, shuffle };
enum class BassLine { pulse, rootFifth, syncopated, octaves, sparse };
enum class Texture { pad, stabs }; // chords held, or struck on off-beats
enum class Output { stereo, mono };
enum class Target { tracker, amiga }; // Amiga: four channels, three octaves, no volume column

struct Style {
    int tempo; // beats per minute (four rows per beat at speed 6)
    int speed; // ticks per row
    int beatsPerBar; // 4, or 3 for a waltz
    int rowsPerBeat;
    int key; // pitch class of the tonic
    Scale scale;
    Progression verseChords;
    Progression chorusChords;
    Progression breakChords;
    Groove groove;
    BassLine bassLine;
    Texture texture;
    bool swing; // alternate long and short rows
    bool sparseDrums; // a gentle tune: lighter drums
    ToneRecipe lead;
    ToneRecipe counter; // echo, arpeggio and break melody
    ToneRecipe chords;
    ToneRecipe bass;
    double melodyDensity; // 0 sparse .. 1 busy
    int leadOctave; // note of the tonic around which the melody moves
    double targetSeconds;
    Output output;
    Target target;

    int rowsPerBar() const { return beatsPerBar * rowsPerBeat; }
    int rowsPerPattern() const { return 4 * rowsPerBar(); }
    double secondsPerPattern() const { return rowsPerPattern() * speed * 2.5 / tempo; }
};

// Draws a style for a tune from its file name (the seed); some titles ask for a character.
Style chooseStyle(const std::string& fileName, Output output, Target target);

} // namespace composer
