// Scales, chords and chord progressions in semitones.
#pragma once

#include <string>
#include <vector>

namespace composer {

struct Scale {
    std::string name;
    std::vector<int> steps; // semitones above the key for each degree, 7 degrees
};

const std::vector<Scale>& scales();

// A progression as scale degrees (0 = tonic), one chord per bar.
using Progression = std::vector<int>;
// Progressions that suit a scale: those whose every chord is a plain triad in it.
std::vector<Progression> progressionsFor(const Scale& scale);

// Whether the triad on a degree of the scale is major or minor (not diminished or augmented).
bool isPlainTriad(const Scale& scale, int degree);

// The note of a scale degree (may be negative or beyond 6: wraps into octaves).
int degreeNote(const Scale& scale, int key, int degree);

// The chord on a degree: root, third, fifth (and seventh when asked) as notes near base.
std::vector<int> chordNotes(const Scale& scale, int key, int degree, int base, bool seventh);

// Places chord tones as close as possible to the previous voicing (smooth voice leading).
std::vector<int> voiceLead(
    const std::vector<int>& chord, const std::vector<int>& previous, int low, int high);

// Whether a note shares its pitch class with a tone of the chord.
bool isChordTone(int note, const std::vector<int>& chord);

} // namespace composer
