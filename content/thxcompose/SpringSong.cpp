// "spring.thx", the disk's chip tune, composed in code.
#include "SpringSong.h"

#include "TrackText.h"

#include <array>
#include <string>
#include <vector>

#include "thx/ThxFormat.h"

namespace thxcompose {

using namespace thx::format; // play-list command numbers

namespace {

    using thx::ThxInstrument;
    using thx::ThxPlayListEntry;
    using thx::ThxPosition;

    // Every track is this long: readTrack throws for any track text with another count of tokens,
    // and Score's empty track 0 has this many steps.
    constexpr int stepsPerBar = 16;

    // Instrument numbers.
    enum Instrument : int {
        // Numbering starts at 1 because instruments() puts an empty instrument at index 0, so each
        // enumerator is also its index in that vector.
        lead = 1,
        arpMajor = 2,
        arpMinor = 3,
        bass = 4,
        kick = 5,
        snare = 6,
        hat = 7,
        bell = 8,
    };

    // Play-list waveforms.
    enum Waveform : int { keep = 0, triangle = 1, sawtooth = 2, square = 3, noise = 4 };

    // Takes each command next to its parameter. ThxPlayListEntry's own member order (note,
    // fixedNote, waveform, command1, command2, parameter1, parameter2) differs from this.
    ThxPlayListEntry entry(int waveform, int note, int command1 = 0, int parameter1 = 0, int command2 = 0,
        int parameter2 = 0, int fixedNote = 0)
    {
        // All the members are int, so this brace list must follow the struct's member order
        // exactly; a mismatch would swap fields without any compile error.
        return ThxPlayListEntry { note, fixedNote, waveform, command1, command2, parameter1, parameter2 };
    }

    // The same as entry() with fixedNote set to 1; only the drum play-lists use it.
    ThxPlayListEntry fixed(
        int waveform, int note, int command1 = 0, int parameter1 = 0, int command2 = 0, int parameter2 = 0)
    {
        return entry(waveform, note, command1, parameter1, command2, parameter2, 1);
    }

    // The seven envelope numbers, in the order the brace lists below give them. For the lead's {
    // 3, 64, 10, 46, 40, 20, 0 }: 3 attack frames to volume 64, 10 decay frames to 46, 40 sustain
    // frames, then 20 release frames to 0.
    struct Envelope {
        int attackFrames, attackVolume, decayFrames, decayVolume, sustainFrames, releaseFrames, releaseVolume;
    };

    // Every instrument starts with the filter limits 1 and 63. The instruments that sweep the
    // filter narrow those limits after this call.
    ThxInstrument makeInstrument(const char* name, int volume, int waveLength, Envelope envelope,
        int playListSpeed, std::vector<ThxPlayListEntry> playList)
    {
        ThxInstrument instrument;
        instrument.name = name;
        instrument.volume = volume;
        instrument.waveLength = waveLength;
        instrument.attackFrames = envelope.attackFrames;
        instrument.attackVolume = envelope.attackVolume;
        instrument.decayFrames = envelope.decayFrames;
        instrument.decayVolume = envelope.decayVolume;
        instrument.sustainFrames = envelope.sustainFrames;
        instrument.releaseFrames = envelope.releaseFrames;
        instrument.releaseVolume = envelope.releaseVolume;
        instrument.filterLower = 1;
        instrument.filterUpper = 63;
        instrument.playListSpeed = playListSpeed;
        instrument.playList = std::move(playList);
        // Taken from the stored vector, because the parameter has been moved from; the length can
        // never disagree with the list.
        instrument.playListLength = static_cast<int>(instrument.playList.size());
        return instrument;
    }

    std::vector<ThxInstrument> instruments()
    {
        // A filtered sawtooth whose low-pass opens and closes, with late vibrato.
        ThxInstrument leadSaw = makeInstrument("lead", 56, 3, { 3, 64, 10, 46, 40, 20, 0 }, 1,
            { entry(sawtooth, 1, setFilter, 24, toggleSweeps, 0x10) });
        // The sweep runs between these limits. The play-list's first entry sets the filter to 24,
        // which lies inside them.
        leadSaw.filterLower = 18;
        leadSaw.filterUpper = 30;
        leadSaw.filterSpeed = 5;
        leadSaw.vibratoDelay = 12;
        leadSaw.vibratoDepth = 2;
        leadSaw.vibratoSpeed = 6;

        // Arpeggios: a square whose width sweeps, looping over the chord's notes.
        const auto arpeggio = [](const char* name, int third) {
            // With the root as note 1 of the play-list, `third` is 5 for major and 4 for minor (4
            // and 3 semitones up); 8 is the fifth and 13 the octave. The last entry jumps back in
            // the play-list, so the notes repeat while the step sounds.
            ThxInstrument arp = makeInstrument(name, 40, 2, { 1, 64, 30, 36, 100, 30, 0 }, 2,
                { entry(square, 1, toggleSweeps, 0x01, setSquare, 24), entry(keep, third), entry(keep, 8),
                    entry(keep, 13), entry(keep, 1, jumpInPlayList, 1) });
            // The width sweeps between 24 and 56 and starts at 24, the value the first play-list
            // entry sets.
            arp.squareLower = 24;
            arp.squareUpper = 56;
            arp.squareSpeed = 3;
            return arp;
        };

        // A sawtooth bass with a wah of the low-pass filter, cut hard before the next note.
        ThxInstrument bassSaw = makeInstrument("bass", 60, 4, { 1, 64, 12, 40, 10, 10, 0 }, 1,
            { entry(sawtooth, 1, setFilter, 10, toggleSweeps, 0x10) });
        // The filter wah sweeps between 6 and 22 from a start of 10, the value set by the
        // play-list's first entry.
        bassSaw.filterLower = 6;
        bassSaw.filterUpper = 22;
        bassSaw.filterSpeed = 3;
        bassSaw.hardCutFrames = 1;
        bassSaw.hardCutRelease = 1;

        // Drums from fixed notes: a noise click into a falling triangle, filtered noise.
        ThxInstrument kickDrum = makeInstrument("kick", 64, 4, { 1, 64, 12, 0, 0, 1, 0 }, 1,
            { fixed(noise, 50), fixed(triangle, 30, slideDown, 50, setPlayListSpeed, 10) });
        // The drum envelopes decay to volume 0 with no sustain, so each hit dies away without a
        // note-off.
        ThxInstrument snareDrum = makeInstrument("snare", 52, 2, { 1, 64, 14, 0, 0, 1, 0 }, 2,
            { fixed(noise, 44, setFilter, 40), fixed(noise, 36) });
        ThxInstrument hatDrum
            = makeInstrument("hat", 36, 2, { 1, 48, 5, 0, 0, 1, 0 }, 1, { fixed(noise, 60, setFilter, 58) });

        // A bell-like lead: a bright triangle attack, then a half-width square whose width sweeps.
        ThxInstrument bellLead = makeInstrument("bell", 50, 3, { 2, 64, 16, 40, 60, 24, 0 }, 2,
            { entry(triangle, 13), entry(square, 1, setSquare, 32, toggleSweeps, 0x01) });
        bellLead.squareLower = 8;
        bellLead.squareUpper = 32;
        bellLead.squareSpeed = 4;
        bellLead.vibratoDelay = 8;
        bellLead.vibratoDepth = 3;
        bellLead.vibratoSpeed = 5;

        // The order here must match the Instrument enum, with the empty instrument first as number
        // 0.
        return { ThxInstrument {}, leadSaw, arpeggio("arp major", 5), arpeggio("arp minor", 4), bassSaw,
            kickDrum, snareDrum, hatDrum, bellLead };
    }

    // The chords of every four bars, Am F C G: the bass and the arpeggio are
    // written on C and transposed to each root.
    constexpr std::array<int, 4> chordTranspose = { -3, 5, 0, -5 };
    // Only the first chord, Am, takes the minor arpeggio. The transposes are semitones from C, so
    // A is -3, F +5, C 0 and G -5.
    constexpr std::array<bool, 4> chordIsMinor = { true, false, false, false };

    // Collects tracks and positions into one song. Track numbers are indices into song.tracks, and
    // track 0 is the empty bar made by the constructor, which stands for a silent voice.
    class Score {
    public:
        Score() { song.tracks.push_back(std::vector<thx::ThxStep>(stepsPerBar)); }

        // Appends the parsed track and returns its number; a TrackTextError from readTrack passes
        // through to the caller.
        int track(const std::string& text, int instrument)
        {
            song.tracks.push_back(readTrack(text, instrument, stepsPerBar));
            return static_cast<int>(song.tracks.size()) - 1;
        }

        // One bar: the lead track, then the accompaniment chosen for this chord.
        void bar(int chord, int leadTrack, int arpMajorTrack, int arpMinorTrack, int bassTrack, int drumTrack,
            int arpOctave = 0)
        {
            // The chord is taken modulo 4, so a loop's bar number can run past 3: bar 5 plays F,
            // and bar 7 plays G.
            const std::size_t c = static_cast<std::size_t>(chord % 4);
            ThxPosition position;
            position.track
                = { leadTrack, chordIsMinor[c] ? arpMinorTrack : arpMajorTrack, bassTrack, drumTrack };
            // A voice without arpeggios (track 0) gets no transpose. In the break, Am gives -3 +
            // 12 = 9, Am an octave up.
            const int arpTranspose = arpMajorTrack != 0 ? chordTranspose[c] + arpOctave : 0;
            // The bass follows the chord only when it has a track. The lead and the drums are
            // never transposed: the lead is written at pitch and the drums play fixed notes.
            position.transpose = { 0, arpTranspose, bassTrack != 0 ? chordTranspose[c] : 0, 0 };
            song.positions.push_back(position);
        }

        thx::ThxSong song;
    };

} // namespace

// The loops below add 4 + 8 + 8 + 4 + 8 + 4 = 36 positions, which is springBars. The restart at
// springRestartBar = 4 is the first position after the 4 intro bars, so adding or removing bars
// before the first theme must change both constants.
thx::ThxSong springSong()
{
    Score score;
    score.song.songTitle = "spring";
    score.song.revision = 1;
    score.song.speedMultiplier = 1;
    score.song.restartPosition = springRestartBar;
    score.song.instruments = instruments();

    // Eight bars, indexed by bar number and played over the chords bar % 4, so the theme passes
    // through Am F C G twice.
    const std::vector<int> themeA = {
        score.track("A4 . . . E5 . . . D5 . C5 . B4 . A4 .", lead),
        score.track("A4 . . . . . F4 . A4 . C5 . . . A4 .", lead),
        score.track("G4 . . . E4 . . . G4 . C5 . E5 . . .", lead),
        score.track("D5 . . . . . . . B4 . G4 . D5 . B4 .", lead),
        score.track("A4 . . . E5 . . . D5 . C5 . B4 . C5 .", lead),
        score.track("A4 . . . . . . . C5 . D5 . F5 . E5 .", lead),
        score.track("E5 . . . . . D5 . C5 . . . G4 . E4 .", lead),
        score.track("G4 . . . . . . . B4 . . . D5 . .!A02 .", lead),
    };
    const std::vector<int> themeB = {
        score.track("C5 . . . . . . . B4 . . . A4 . . .", bell),
        score.track("C5 . . . . . . . F5!308 . . . E5 . . .", bell),
        score.track("E5 . . . . . . . D5 . . . C5 . . .", bell),
        score.track("D5 . . . . . . . . . . . G4 . . .", bell),
        score.track("A4 . C5 . E5 . A5 . G5 . . . E5 . . .", bell),
        score.track("F5 . . . E5 . D5 . C5 . . . A4 . . .", bell),
        score.track("G4 . . . C5 . E5 . G5 . . . E5!306 . . .", bell),
        score.track("D5 . . . . . . . .!E44 . . . .!C20 . . .", bell),
    };
    const std::vector<int> breakMelody = {
        score.track("A4!ED3 . . . . . . . E5 . . . . . . .", bell),
        score.track("F4!ED2 . . . . . . . C5 . . . A4 . . .", bell),
        score.track("E5 . . . . . . . G4!ED4 . . . . . . .", bell),
        score.track("D5 . . . . . . . .!102 . . . . . . .", bell),
    };
    const std::vector<int> turnaround = {
        score.track("E5 . . . D5 . . . C5 . . . B4 . . .", lead),
        score.track("C5 . . . . . . . A4 . . . . . . .", lead),
        score.track("G4 . . . E4 . . . G4 . C5 . D5 . E5 .", lead),
        score.track("D5 . . . . . . . B4 . . . G4!EC3 . . .", lead),
    };

    // The arpeggio and bass tracks are written on C3 and take each chord's root only through the
    // position's transpose. The major and minor tracks share the same text and differ only in
    // instrument.
    const int arpMajorBar = score.track("C3 . . . . . . . C3 . . . . . . .", arpMajor);
    const int arpMinorBar = score.track("C3 . . . . . . . C3 . . . . . . .", arpMinor);
    const int arpMajorHeld = score.track("C3!C28 . . . . . . . . . . . . . . .", arpMajor);
    const int arpMinorHeld = score.track("C3!C28 . . . . . . . . . . . . . . .", arpMinor);

    const int bassGroove = score.track("C3 . C3 . C4!EC2 . C3 . . C3 . C3 C4 . G3 .", bass);
    const int bassWalk = score.track("C3 . . . C3 . . . G3 . . . C4 . G3 .", bass);
    const int bassLong = score.track("C3 . . . . . . . . . . . . . . .", bass);

    // Every note names its own instrument with /5, /6 or /7 (kick, snare, hat), so the kick
    // argument is only the unused default.
    const int drumsIntro
        = score.track("C3/5 . C3/7!EC2 . C3/5 . C3/7!EC2 . C3/5 . C3/7!EC2 . C3/5 . C3/7 C3/7!C20", kick);
    const int drumsBeat = score.track(
        "C3/5 . C3/7!EC2 . C3/6 . C3/7!EC2 . C3/5 . C3/5 C3/7!C20 C3/6 . C3/7!EC2 C3/7!C18", kick);
    const int drumsFill
        = score.track("C3/5 . C3/7 . C3/6 . C3/6 . C3/5 . C3/6 C3/6!C30 C3/6 C3/6!C30 C3/6 C3/6!ED3", kick);
    const int drumsHats
        = score.track("C3/7 . C3/7!C20 . C3/7 . C3/7!C20 . C3/7 . C3/7!C20 . C3/7 . C3/7!C20 C3/7!C10", kick);

    // Intro: bass and drums.
    for (int bar = 0; bar < 4; ++bar)
        score.bar(bar, 0, 0, 0, bassGroove, drumsIntro);
    // First theme, twice through the chords.
    for (int bar = 0; bar < 8; ++bar)
        score.bar(bar, themeA[static_cast<std::size_t>(bar)], arpMajorBar, arpMinorBar, bassGroove,
            bar == 7 ? drumsFill : drumsBeat);
    // Second theme on the bell, with a walking bass.
    for (int bar = 0; bar < 8; ++bar)
        score.bar(bar, themeB[static_cast<std::size_t>(bar)], arpMajorBar, arpMinorBar, bassWalk,
            bar == 7 ? drumsFill : drumsBeat);
    // Break: held chords an octave up, long bass notes, hats only.
    for (int bar = 0; bar < 4; ++bar)
        score.bar(bar, breakMelody[static_cast<std::size_t>(bar)], arpMajorHeld, arpMinorHeld, bassLong,
            drumsHats, 12);
    // The first theme again, arpeggios an octave up.
    for (int bar = 0; bar < 8; ++bar)
        score.bar(bar, themeA[static_cast<std::size_t>(bar)], arpMajorBar, arpMinorBar, bassGroove,
            bar == 7 ? drumsFill : drumsBeat, 12);
    // Turnaround into the restart.
    for (int bar = 0; bar < 4; ++bar)
        score.bar(bar, turnaround[static_cast<std::size_t>(bar)], arpMajorBar, arpMinorBar, bassWalk,
            bar == 3 ? drumsFill : drumsBeat);
    // Returns the finished song by value.
    return score.song;
}

} // namespace thxcompose
