// Builds a tune: instruments, channel layout, arrangement of sections, and every pattern.
#include "TuneComposer.h"

#include "Arrangement.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace composer {

namespace {
    // The shortest and longest bounds are in seconds; centre is mid panning on the 0..255 scale.
    constexpr int minimumPatterns = 5;
    constexpr double shortestSeconds = 45.0;
    constexpr double longestSeconds = 115.0;
    constexpr int centre = 128;

    // The sections of a tune that runs for count patterns: intro, verses and choruses with a
    // break in the middle, and an outro that hands back to the intro when the song loops.
    std::vector<Section> arrangement(int count)
    {
        // Fourteen entries; longer tunes wrap around and repeat them from the start.
        static const std::vector<Section> middle
            = { Section::verse, Section::verse, Section::chorus, Section::chorus, Section::breakdown,
                  Section::verse, Section::chorus, Section::chorus, Section::breakdown, Section::verse,
                  Section::chorus, Section::chorus, Section::chorus, Section::verse };
        std::vector<Section> sections = { Section::intro };
        // For example, count 5 gives intro, verse, verse, chorus, outro.
        for (int i = 0; i < count - 2; ++i)
            sections.push_back(middle[static_cast<std::size_t>(i) % middle.size()]);
        sections.push_back(Section::outro);
        return sections;
    }

    int patternCountFor(const Style& style)
    {
        // For example, tempo 120 with 64 rows at speed 6 gives 64 * 6 * 2.5 / 120 = 8 s per
        // pattern; a target of 80 s gives 10 patterns, above both 5 and ceil(45 / 8) = 6, and 80 s
        // does not exceed 115.
        const double each = style.secondsPerPattern();
        int count = static_cast<int>(std::lround(style.targetSeconds / each));
        count = std::max({ count, minimumPatterns, static_cast<int>(std::ceil(shortestSeconds / each)) });
        // Shortening stops at the minimum pattern count even if the tune still runs past the
        // longest bound.
        while (count > minimumPatterns && count * each > longestSeconds)
            --count;
        return count;
    }

    Layout makeLayout(const Style& style)
    {
        Layout layout;
        // Instrument numbers are 1-based and must match the order of the vector in
        // makeInstruments.
        layout.kick = 1;
        layout.snare = 2;
        layout.clap = 3;
        layout.closedHat = 4;
        layout.openHat = 5;
        layout.tom = 6;
        layout.shaker = 7;
        layout.bass = 8;
        layout.chords = 9;
        layout.lead = 10;
        layout.counter = 11;
        if (style.target == Target::amiga) {
            // Four channels: drums share one, then bass, arpeggio chords and the melody.
            layout.channelCount = 4;
            // Kick, snare and hats share channel 0; the percussion and counter channels are left
            // unset here.
            layout.kickChannel = layout.snareChannel = layout.hatChannel = 0;
            layout.bassChannel = 1;
            layout.chordChannels = { 2 };
            layout.leadChannel = 3;
            return layout;
        }
        layout.channelCount = 10;
        layout.kickChannel = 0;
        layout.snareChannel = 1;
        layout.hatChannel = 2;
        layout.percussionChannel = 3;
        layout.bassChannel = 4;
        layout.chordChannels = { 5, 6, 7 };
        layout.leadChannel = 8;
        layout.counterChannel = 9;
        return layout;
    }

    std::vector<int> channelPanning(const Style& style, const Layout& layout)
    {
        std::vector<int> panning(static_cast<std::size_t>(layout.channelCount), centre);
        // Mono output and the Amiga target keep every channel centred.
        if (style.output == Output::mono || style.target == Target::amiga)
            return panning;
        // Exactly ten entries, one for each channel of the tracker layout.
        const std::vector<int> spread = { 128, 112, 168, 80, 128, 84, 128, 172, 120, 150 };
        for (int channel = 0; channel < layout.channelCount; ++channel)
            panning[static_cast<std::size_t>(channel)] = spread[static_cast<std::size_t>(channel)];
        return panning;
    }

    std::vector<modwriter::Instrument> makeInstruments(
        const Style& style, const Layout& layout, std::uint64_t seed)
    {
        const double toneRate = style.lead.cycleLength * middleCHz;
        // Drums are recorded at twice the tone rate and struck an octave above middle C, where
        // they play back at that rate.
        const double drumRate = 2.0 * toneRate;
        ToneRecipe chords = style.chords;
        if (style.target == Target::amiga)
            chords = { Timbre::square, style.lead.cycleLength, 0.5, 0.005, 0.3, 0.6, 0, 0 };
        std::vector<modwriter::Instrument> instruments = {
            makeDrum("kick", Drum::kick, drumRate, seed + 1),
            makeDrum("snare", Drum::snare, drumRate, seed + 2),
            makeDrum("clap", Drum::clap, drumRate, seed + 3),
            makeDrum("closed hat", Drum::closedHat, drumRate, seed + 4),
            makeDrum("open hat", Drum::openHat, drumRate, seed + 5),
            makeDrum("tom", Drum::tom, drumRate, seed + 6),
            makeDrum("shaker", Drum::shaker, drumRate, seed + 7),
            makeTone("bass", style.bass),
            makeTone("chords", chords),
            makeTone("lead", style.lead),
            makeTone("counter", style.counter),
        };
        auto instrument = [&instruments](int number) -> modwriter::Instrument& {
            return instruments[static_cast<std::size_t>(number - 1)];
        };
        // The Amiga's arpeggio chords play at the sample's own volume (the cell has no room for one).
        if (style.target == Target::amiga)
            instrument(layout.chords).sample.volume = 34;
        if (style.output == Output::stereo) {
            instrument(layout.closedHat).sample.panning = 168;
            instrument(layout.openHat).sample.panning = 168;
            instrument(layout.shaker).sample.panning = 88;
            instrument(layout.counter).sample.panning = 152;
            // In XM the counter voice drifts across the middle as each note rings.
            instrument(layout.counter).panningEnvelope = { { { 0, 24 }, { 40, 40 }, { 96, 30 } }, -1 };
        }
        return instruments;
    }

    std::vector<BarHarmony> barsFor(const Style& style, const Progression& progression)
    {
        std::vector<BarHarmony> bars;
        for (int degree : progression)
            bars.push_back({ degree, chordNotes(style.scale, style.key, degree, 60, false) });
        return bars;
    }
} // namespace

std::optional<ComposedTune> composeTune(const music::TuneEntry& entry)
{
    // Unknown file extensions compose nothing.
    const auto format = modwriter::formatFromFileName(entry.fileName);
    if (!format)
        return std::nullopt;
    const std::string fileName = entry.fileName;
    // Flag bit 64 selects mono output.
    const Output output = (entry.flags & 64) != 0 ? Output::mono : Output::stereo;
    const Target target = *format == modwriter::ModuleFormat::mod ? Target::amiga : Target::tracker;
    const Style style = chooseStyle(fileName, output, target);
    const Layout layout = makeLayout(style);
    // The xor sets this generator apart from the one chooseStyle seeds with the bare hash.
    Random random(seedOf(fileName) ^ 0x5EED);

    ComposedTune tune;
    tune.format = *format;
    modwriter::Song& song = tune.song;
    song.title = entry.title;
    song.channelCount = layout.channelCount;
    song.initialSpeed = style.speed;
    song.initialTempo = style.tempo;
    song.channelPanning = channelPanning(style, layout);
    song.instruments = makeInstruments(style, layout, seedOf(fileName));

    // Every fork call also advances random, so the salts and the order of these calls together
    // decide each part's choices; patterns use salts from 2 upward, clear of the motifs' 1.
    Random motifs = random.fork(1);
    const Motif verseMotif = makeMotif(style, motifs, 0);
    const Motif chorusMotif = makeMotif(style, motifs, 2);
    const std::vector<Section> sections = arrangement(patternCountFor(style));
    std::vector<int> voicing;
    // One counter per section kind; variation counts the earlier patterns of the same section.
    int seen[5] = {};
    for (std::size_t position = 0; position < sections.size(); ++position) {
        const Section section = sections[position];
        PatternPlan plan;
        plan.section = section;
        plan.variation = seen[static_cast<int>(section)]++;
        // The last pattern looks ahead to the first, so the outro fills into the intro when the
        // song loops.
        const Section next = sections[(position + 1) % sections.size()];
        // For example, in verse, verse, chorus the first verse (variation 0, followed by a verse)
        // has no fill, while the second verse gets one.
        plan.fillAtEnd = next != section || plan.variation % 2 == 1;
        const Progression& progression = section == Section::chorus ? style.chorusChords
            : section == Section::breakdown                         ? style.breakChords
                                                                    : style.verseChords;
        plan.bars = barsFor(style, progression);

        modwriter::Pattern pattern(style.rowsPerPattern(), layout.channelCount);
        PatternWriter writer(pattern, style, layout);
        Random patternRandom = random.fork(position + 2);
        const Motif& motif = section == Section::chorus ? chorusMotif : verseMotif;
        // The echo replays the lead's own choices, so it starts from a copy of the lead's generator.
        Random melodyRandom = patternRandom.fork(1);
        Random counterRandom = melodyRandom;
        writeMelody(writer, plan, style, layout, motif, melodyRandom);
        writeCounter(writer, plan, style, layout, verseMotif, counterRandom);
        // voicing lives outside the loop, so whatever writeChords leaves in it carries into the
        // next pattern.
        writeChords(writer, plan, style, layout, voicing);
        writeBass(writer, plan, style, layout);
        writeDrums(writer, plan, style, layout, patternRandom);
        song.patterns.push_back(std::move(pattern));
        // Each pattern is played once, in the order it was written.
        song.orders.push_back(static_cast<int>(position));
    }
    return tune;
}

double songSeconds(const modwriter::Song& song)
{
    // Rows times ticks per row; speed changes inside the patterns average out to the initial speed.
    double rows = 0.0;
    for (int order : song.orders)
        rows += song.patterns[static_cast<std::size_t>(order)].rows;
    // One tick lasts 2.5 / tempo seconds; for example, 640 rows at speed 6 and tempo 120 give 80
    // s.
    return rows * song.initialSpeed * 2.5 / song.initialTempo;
}

} // namespace composer
