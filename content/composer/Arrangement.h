// What one pattern of a tune holds: its section, its bars' chords, and where each part plays.
#pragma once

#include "Random.h"
#include "Style.h"
#include "modwriter/Song.h"

#include <vector>

namespace composer {

enum class Section { intro, verse, chorus, breakdown, outro };

// Channel of each part (-1 when the part shares or lacks one) and instrument numbers.
struct Layout {
    int channelCount = 0;
    int kickChannel = -1, snareChannel = -1, hatChannel = -1, percussionChannel = -1;
    int bassChannel = -1, leadChannel = -1, counterChannel = -1;
    std::vector<int> chordChannels;
    int kick = 0, snare = 0, clap = 0, closedHat = 0, openHat = 0, tom = 0, shaker = 0;
    int bass = 0, chords = 0, lead = 0, counter = 0;
};

struct BarHarmony {
    int degree; // scale degree of the chord
    std::vector<int> tones; // chord tones in the middle register
};

struct PatternPlan {
    Section section;
    int variation; // how often this section has come before
    bool fillAtEnd; // a drum fill leads into the next pattern
    std::vector<BarHarmony> bars; // four bars
};

// Writes notes into one pattern, keeping within what the target can hold: on the Amiga a
// cell holds a volume or an effect, never both, and drums share one channel.
class PatternWriter {
public:
    PatternWriter(modwriter::Pattern& pattern, const Style& style, const Layout& layout);

    int rows() const { return pattern.rows; }
    void note(int row, int channel, int note, int instrument, int volume);
    // A drum hit; on a shared drum channel a hit never replaces one already there.
    void drum(int row, int channel, int instrument, int volume, int note = drumNote);
    void release(int row, int channel);
    void effect(int row, int channel, modwriter::Effect effect, std::uint8_t parameter);
    bool isFree(int row, int channel) const;

    // Drum samples are recorded at twice the tonal base rate and play true an octave above middle C.
    static constexpr int drumNote = modwriter::middleC + 12;

private:
    modwriter::Cell* cell(int row, int channel);
    modwriter::Pattern& pattern;
    const Style& style;
    const Layout& layout;
};

// The parts; each writes its channels of one pattern.
void writeDrums(
    PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout, Random& random);
void writeBass(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout);
void writeChords(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    std::vector<int>& voicing);

// A two-bar melodic idea: onsets, lengths and scale-degree steps.
struct MotifNote {
    int start; // row within the two bars
    int length; // rows
    int degree; // scale degree relative to the tonic
};
using Motif = std::vector<MotifNote>;

Motif makeMotif(const Style& style, Random& random, int lift);
void writeMelody(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    const Motif& motif, Random& random);
void writeCounter(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    const Motif& motif, Random& random);

} // namespace composer
