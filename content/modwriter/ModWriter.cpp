// ProTracker "M.K." writer: 4 channels, 31 sample slots, 64-row patterns, 8-bit signed samples.
#include "modwriter/ByteWriter.h"
#include "modwriter/EffectCodes.h"
#include "modwriter/ModuleWriter.h"
#include "modwriter/SongLimits.h"

#include <array>
#include <cmath>

namespace modwriter {

namespace {
    constexpr int modChannels = 4;
    constexpr int modRows = 64;
    constexpr int modSampleSlots = 31;
    constexpr int modOrderSlots = 128;
    constexpr int modTitleLength = 20;
    constexpr int modSampleNameLength = 22;
    constexpr std::uint8_t modNoRestart = 0x7F;
    constexpr int defaultSpeed = 6;
    constexpr int defaultTempo = 125;
    // The lowest note a MOD holds: ProTracker's C-1 (period 856).
    constexpr int lowestModNote = 48;
    // Rate at which a sample plays at period 428 (ProTracker C-2) on a PAL Amiga.
    constexpr double palMiddleRate = 7093789.2 / (2.0 * 428.0);
    // 96 steps per octave make 8 per semitone, the eighth-semitone unit of MOD finetune.
    constexpr int finetuneSteps = 96; // eighths of a semitone per octave

    // The table is indexed by note - lowestModNote, so note 60 gives periods[12], which is 428.
    constexpr std::array<std::uint16_t, 36> periods = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, // C-1..B-1
        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226, // C-2..B-2
        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, // C-3..B-3
    };

    // Notes run from 48 to 48 + 36 - 1 = 83, one per period.
    constexpr SongLimits modLimits = { "MOD", modChannels, modChannels, modSampleSlots, 64, modOrderSlots,
        modRows, modRows, lowestModNote, lowestModNote + static_cast<int>(periods.size()) - 1, 2 * 0xFFFF };

    // Finetune in eighths of a semitone that brings period 428 to the sample's base rate.
    bool modFinetune(double baseRate, int& finetune)
    {
        // Converts the ratio to eighths of a semitone: a rate equal to palMiddleRate gives 0, and
        // one semitone higher gives 8, which falls outside -8..7.
        finetune = static_cast<int>(std::lround(finetuneSteps * std::log2(baseRate / palMiddleRate)));
        return finetune >= -8 && finetune <= 7;
    }

    void writeModSampleHeader(ByteWriter& out, const Instrument& instrument, int finetune)
    {
        const Sample& sample = instrument.sample;
        // Length is in words, rounded up: 5 frames give 3 words, and writeMod pads the data with
        // one zero byte to match.
        const std::uint32_t words = static_cast<std::uint32_t>((sample.frames.size() + 1) / 2);
        out.text(instrument.name, modSampleNameLength);
        out.u16be(static_cast<std::uint16_t>(words)); // length in words
        // The low nibble holds the finetune in two's complement, so -1 is written as 0xF.
        out.u8(static_cast<std::uint8_t>(finetune & 0x0F)); // signed nibble
        out.u8(static_cast<std::uint8_t>(sample.volume)); // 0..64
        if (sample.loopLength > 0) {
            // Loop values are halved to words, so an odd start or length rounds down.
            out.u16be(static_cast<std::uint16_t>(sample.loopStart / 2)); // loop start in words
            out.u16be(static_cast<std::uint16_t>(sample.loopLength / 2)); // loop length in words
        } else {
            out.u16be(0);
            // ProTracker reads a loop length of one word as no loop.
            out.u16be(1); // one word: no loop
        }
    }

    // Speed and tempo other than ProTracker's defaults go into free effect slots of the first row.
    std::string addInitialTiming(const Song& song, Pattern& first)
    {
        // Filled from index 0 and used from the last filled entry, so tempo takes the first free
        // channel when both are wanted.
        std::array<Cell, 2> timing = { Cell {}, Cell {} };
        int wanted = 0;
        if (song.initialSpeed != defaultSpeed)
            timing[static_cast<std::size_t>(wanted++)] = Cell { noNote, 0, noVolume, Effect::setSpeed,
                static_cast<std::uint8_t>(song.initialSpeed) };
        if (song.initialTempo != defaultTempo)
            timing[static_cast<std::size_t>(wanted++)] = Cell { noNote, 0, noVolume, Effect::setTempo,
                static_cast<std::uint8_t>(song.initialTempo) };
        // A channel is free only if its effect, volume and release are all unused, since writeCell
        // turns a volume or a release into the set-volume command.
        for (int channel = 0; channel < modChannels && wanted > 0; ++channel) {
            Cell& cell = first.at(0, channel, modChannels);
            if (cell.effect == Effect::none && cell.volume == noVolume && cell.note != releaseNote) {
                cell.effect = timing[static_cast<std::size_t>(wanted - 1)].effect;
                cell.parameter = timing[static_cast<std::size_t>(wanted - 1)].parameter;
                --wanted;
            }
        }
        // Fails when row 0 has fewer free channels than timing cells needed.
        return wanted == 0 ? std::string {} : "MOD: no free effect slot in the first row for speed and tempo";
    }

    std::string writeCell(ByteWriter& out, const Cell& cell)
    {
        Effect effect = cell.effect;
        std::uint8_t parameter = cell.parameter;
        // MOD has no volume column: a volume or a release becomes the set-volume command.
        if (cell.volume != noVolume || cell.note == releaseNote) {
            if (effect != Effect::none)
                return "MOD: a cell cannot hold both a volume and an effect";
            // A release writes volume 0, which silences the note, because MOD has no note-off.
            parameter = static_cast<std::uint8_t>(cell.note == releaseNote ? 0 : cell.volume);
        }
        EffectCode code = protrackerEffect(effect, parameter, ModuleFormat::mod);
        // Replaces the translated code with command C, the set-volume command.
        if (cell.volume != noVolume || cell.note == releaseNote)
            code = { 0xC, parameter };
        // A note below lowestModNote gets period 0, so no new note is triggered.
        const std::uint16_t period
            = cell.note >= lowestModNote ? periods[static_cast<std::size_t>(cell.note - lowestModNote)] : 0;
        const int sampleNumber = cell.instrument;
        // The sample number is split, high nibble in byte 0 and low nibble in byte 2, beside the
        // 12-bit period and the command: sample 17, period 428, command C with 0x20 give 11 AC 1C
        // 20.
        out.u8(static_cast<std::uint8_t>((sampleNumber & 0xF0) | (period >> 8)));
        out.u8(static_cast<std::uint8_t>(period & 0xFF));
        out.u8(static_cast<std::uint8_t>(((sampleNumber & 0x0F) << 4) | (code.command & 0x0F)));
        out.u8(code.parameter);
        return {};
    }
} // namespace

WriteResult writeMod(const Song& song)
{
    if (std::string error = checkSong(song, modLimits); !error.empty())
        return { {}, error };
    // Finetunes are computed first, so an unreachable rate fails before any byte is written.
    std::array<int, modSampleSlots> finetunes {};
    for (std::size_t i = 0; i < song.instruments.size(); ++i)
        if (!modFinetune(song.instruments[i].sample.baseRate, finetunes[i]))
            return { {}, "MOD: base rate of " + song.instruments[i].name + " is beyond finetune reach" };

    ByteWriter out;
    out.text(song.title, modTitleLength);
    // All 31 headers are always written; unused slots are zeros with a one-word loop length.
    for (int slot = 0; slot < modSampleSlots; ++slot) {
        if (slot < static_cast<int>(song.instruments.size())) {
            writeModSampleHeader(out, song.instruments[static_cast<std::size_t>(slot)],
                finetunes[static_cast<std::size_t>(slot)]);
        } else {
            out.zeros(modSampleNameLength + 6);
            out.u16be(1); // empty slot: no loop
        }
    }
    // The song length and restart byte come first, then 128 order slots padded with 0.
    out.u8(static_cast<std::uint8_t>(song.orders.size())); // song length
    out.u8(modNoRestart);
    for (int position = 0; position < modOrderSlots; ++position)
        out.u8(position < static_cast<int>(song.orders.size())
                ? static_cast<std::uint8_t>(song.orders[static_cast<std::size_t>(position)])
                : 0);
    out.text("M.K.", 4);

    // Only the first usedPatternCount(song) patterns are written.
    const int patternCount = usedPatternCount(song);
    for (int index = 0; index < patternCount; ++index) {
        // Works on a copy, so adding timing cells leaves the song unchanged.
        Pattern pattern = song.patterns[static_cast<std::size_t>(index)];
        // Timing goes into the pattern the first order plays, so it takes effect at the start.
        if (index == song.orders.front())
            if (std::string error = addInitialTiming(song, pattern); !error.empty())
                return { {}, error };
        for (const Cell& cell : pattern.cells)
            if (std::string error = writeCell(out, cell); !error.empty())
                return { {}, error };
    }
    for (const Instrument& instrument : song.instruments) {
        const auto& frames = instrument.sample.frames;
        // Keeps only the high byte of each 16-bit frame: 0x1234 becomes 0x12.
        for (std::int16_t frame : frames)
            out.s8(static_cast<std::int8_t>(frame >> 8));
        // An odd frame count gets one pad byte, filling out the whole words the header declared.
        if (frames.size() % 2 != 0)
            out.u8(0);
    }
    return { out.take(), {} };
}

} // namespace modwriter
