// Scale and chord arithmetic for the composer.
#include "Theory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace composer {

namespace {
    int pitchClass(int note)
    {
        return ((note % 12) + 12) % 12;
    }
} // namespace

const std::vector<Scale>& scales()
{
    static const std::vector<Scale> all = {
        { "major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "harmonic minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "lydian", { 0, 2, 4, 6, 7, 9, 11 } },
    };
    return all;
}

std::vector<Progression> progressionsFor(const Scale& scale)
{
    static const std::vector<Progression> pool = {
        { 0, 4, 5, 3 }, // I V vi IV
        { 5, 3, 0, 4 }, // vi IV I V
        { 0, 5, 3, 4 }, // I vi IV V  /  i VI iv v
        { 1, 4, 0, 5 }, // ii V I vi
        { 0, 3, 1, 4 }, // I IV ii V
        { 3, 4, 2, 5 }, // IV V iii vi
        { 0, 2, 3, 4 }, // I iii IV V
        { 0, 3, 0, 4 }, // I IV I V
        { 0, 1, 0, 1 }, // I II I II (lydian sway)
        { 0, 5, 2, 6 }, // i VI III VII
        { 0, 3, 6, 2 }, // i iv VII III  /  i IV VII III
        { 0, 6, 5, 6 }, // i VII VI VII
        { 0, 3, 4, 0 }, // i iv V i
        { 5, 6, 0, 0 }, // VI VII i i
        { 0, 2, 5, 4 }, // i III VI v
        { 0, 6, 3, 0 }, // I bVII IV I
        { 0, 3, 0, 3 }, // i IV i IV (dorian sway)
    };
    // Only progressions whose every chord is a plain major or minor triad in this scale.
    std::vector<Progression> suitable;
    for (const Progression& progression : pool)
        if (std::all_of(progression.begin(), progression.end(),
                [&scale](int degree) { return isPlainTriad(scale, degree); }))
            suitable.push_back(progression);
    return suitable;
}

bool isPlainTriad(const Scale& scale, int degree)
{
    const int root = degreeNote(scale, 0, degree);
    const int third = degreeNote(scale, 0, degree + 2) - root;
    const int fifth = degreeNote(scale, 0, degree + 4) - root;
    return (third == 3 || third == 4) && fifth == 7;
}

int degreeNote(const Scale& scale, int key, int degree)
{
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int inOctave = degree - octave * 7;
    return key + 12 * octave + scale.steps[static_cast<std::size_t>(inOctave)];
}

std::vector<int> chordNotes(const Scale& scale, int key, int degree, int base, bool seventh)
{
    std::vector<int> notes;
    const int root = degreeNote(scale, key, degree);
    const int shift = base - pitchClass(base) + pitchClass(root) - root;
    for (int step : { 0, 2, 4, 6 }) {
        if (step == 6 && !seventh)
            break;
        notes.push_back(degreeNote(scale, key, degree + step) + shift);
    }
    return notes;
}

std::vector<int> voiceLead(const std::vector<int>& chord, const std::vector<int>& previous, int low, int high)
{
    // Every assignment of chord tones to voices, each tone placed in the octave
    // nearest its voice's previous note; the assignment that moves least wins.
    std::vector<int> order(chord.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::vector<int> best;
    int bestMotion = INT_MAX;
    do {
        std::vector<int> voiced;
        int motion = 0;
        for (std::size_t voice = 0; voice < order.size(); ++voice) {
            const int target = voice < previous.size() ? previous[voice]
                                                       : low + static_cast<int>(voice) * (high - low) / 3;
            const int tone = chord[static_cast<std::size_t>(order[voice])];
            int placed = low + pitchClass(tone - low);
            for (int note = placed; note <= high; note += 12)
                if (std::abs(note - target) < std::abs(placed - target))
                    placed = note;
            motion += std::abs(placed - target);
            voiced.push_back(placed);
        }
        if (motion < bestMotion) {
            bestMotion = motion;
            best = voiced;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    std::sort(best.begin(), best.end());
    return best;
}

bool isChordTone(int note, const std::vector<int>& chord)
{
    return std::any_of(
        chord.begin(), chord.end(), [note](int tone) { return pitchClass(tone) == pitchClass(note); });
}

} // namespace composer
