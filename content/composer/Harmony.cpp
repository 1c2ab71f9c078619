// Chords: held pad voicings that move smoothly, or struck chords on the off-beats. On the
// Amiga target one channel plays the chord as a tracker arpeggio.
#include "Arrangement.h"

#include <algorithm>

namespace composer {

namespace {
    // Puts the whole chord on one channel. Root is the note; the third and fifth are semitone
    // offsets from it, clamped to 0..15 and packed into the arpeggio parameter's two nibbles.
    // Example: tones 60, 64, 67 give 0x47.
    void writeArpeggioChords(
        PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout)
    {
        const int rowsPerBar = style.rowsPerBar();
        // Needs at least one chord channel.
        const int channel = layout.chordChannels.front();
        for (int bar = 0; bar < 4; ++bar) {
            const std::vector<int>& tones = plan.bars[static_cast<std::size_t>(bar)].tones;
            // Needs at least three tones per bar.
            const int root = tones[0];
            const auto third = static_cast<std::uint8_t>(std::clamp(tones[1] - root, 0, 15));
            const auto fifth = static_cast<std::uint8_t>(std::clamp(tones[2] - root, 0, 15));
            const int barStart = bar * rowsPerBar;
            // Every row of the bar carries the arpeggio, so the chord keeps cycling until the next
            // bar's note.
            for (int offset = 0; offset < rowsPerBar; ++offset)
                writer.effect(barStart + offset, channel, modwriter::Effect::arpeggio,
                    static_cast<std::uint8_t>((third << 4) | fifth));
            writer.note(barStart, channel, root, layout.chords, modwriter::noVolume);
        }
    }
} // namespace

void writeChords(PatternWriter& writer, const PatternPlan& plan, const Style& style, const Layout& layout,
    std::vector<int>& voicing)
{
    if (style.target == Target::amiga) {
        writeArpeggioChords(writer, plan, style, layout);
        return;
    }
    const int rowsPerBar = style.rowsPerBar();
    const int voices = static_cast<int>(layout.chordChannels.size());
    // Verse and chorus pads are quieter (26) than other sections (34).
    const bool quiet = plan.section == Section::chorus || plan.section == Section::verse;
    for (int bar = 0; bar < 4; ++bar) {
        const BarHarmony& harmony = plan.bars[static_cast<std::size_t>(bar)];
        // At most the first three chord tones are voiced.
        std::vector<int> tones(
            harmony.tones.begin(), harmony.tones.begin() + std::min<std::size_t>(3, harmony.tones.size()));
        // voiceLead gets the previous voicing and the range 55 to 74. The result is stored back,
        // so the next bar, and a later call given the same vector, starts from it.
        voicing = voiceLead(tones, voicing, 55, 74);
        const int barStart = bar * rowsPerBar;
        // Voices are limited by both the chord channels and the voicing's size.
        for (int voice = 0; voice < voices && voice < static_cast<int>(voicing.size()); ++voice) {
            const int channel = layout.chordChannels[static_cast<std::size_t>(voice)];
            const int noteNumber = voicing[static_cast<std::size_t>(voice)];
            if (style.texture == Texture::pad) {
                // A pad strikes each voice once at the bar's start.
                writer.note(barStart, channel, noteNumber, layout.chords, quiet ? 26 : 34);
            } else {
                // Stabs on the off-beats, a little louder on the first.
                for (int beat = 0; beat < style.beatsPerBar; ++beat)
                    writer.note(barStart + beat * style.rowsPerBeat + 2, channel, noteNumber, layout.chords,
                        beat == 0 ? 34 : 28);
            }
        }
    }
}

} // namespace composer
