// The four module writers, checked by loading their output with libopenmpt and libxmp.
#include "modwriter/ModuleWriter.h"
#include "ModuleProbe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace modwriter;
using content_music::ModuleFacts;

namespace {
// Middle C in hertz; a sample whose base rate is cycleLength times this plays one cycle per period
// of middle C.
constexpr double middleCHz = 261.6256;

// Binds the IT mode so the writer fits the plain function pointer FormatCase holds.
WriteResult writeItSamples(const Song& song)
{
    return writeIt(song, ItMode::samples);
}
WriteResult writeItInstruments(const Song& song)
{
    return writeIt(song, ItMode::instruments);
}

// One row per writer, holding what the tests expect differently from format to format.
struct FormatCase {
    const char* name;
    WriteResult (*write)(const Song&);
    const char* openmptType;
    const char* xmpTypeWord; // a word libxmp's format name contains
    int cycleLength; // frames per cycle of the tone sample at middle C
    int xmpExtraPatterns; // libxmp adds a blank pattern to every XM
    bool releaseFades; // a released note follows its envelope down instead of stopping
};

// The two IT rows share a writer and differ in mode; only XM and IT instruments fade a released
// note.
const FormatCase formatCases[] = {
    { "mod", writeMod, "mod", "M.K.", 32, 0, false },
    { "s3m", writeS3m, "s3m", "Scream Tracker", 64, 0, false },
    { "xm", writeXm, "xm", "XM", 64, 1, true },
    { "itSamples", writeItSamples, "it", "Impulse Tracker", 64, 0, false },
    { "itInstruments", writeItInstruments, "it", "Impulse Tracker", 64, 0, true },
};

Instrument toneInstrument(int cycleLength)
{
    Instrument instrument;
    instrument.name = "tone";
    // For 32 frames per cycle the base rate is 32 * 261.6256, about 8372 frames a second.
    instrument.sample.baseRate = cycleLength * middleCHz;
    // Four cycles of a sine at amplitude 12000; the loop skips the first cycle and covers the
    // other three, so it ends exactly at the sample's end.
    for (int cycles = 0; cycles < 4; ++cycles)
        for (int i = 0; i < cycleLength; ++i)
            instrument.sample.frames.push_back(
                static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * i / cycleLength)));
    instrument.sample.loopStart = static_cast<std::uint32_t>(cycleLength);
    instrument.sample.loopLength = static_cast<std::uint32_t>(3 * cycleLength);
    // The volume falls from 48 at tick 10 to 0 at tick 40, the 30 ticks the release test times.
    instrument.volumeEnvelope = { { { 0, 64 }, { 10, 48 }, { 40, 0 } }, 1 };
    instrument.panningEnvelope = { { { 0, 32 }, { 20, 40 } }, -1 };
    instrument.fadeout = 512;
    return instrument;
}

Instrument noiseInstrument(int cycleLength)
{
    Instrument instrument;
    instrument.name = "noise";
    instrument.sample.baseRate = cycleLength * middleCHz;
    // A linear congruential generator seeded with 1, so the noise is the same on every run.
    std::uint32_t state = 1;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 16 bits range over 0 to 65535; subtracting 32768 moves them to the signed range
        // -32768 to 32767.
        instrument.sample.frames.push_back(static_cast<std::int16_t>((state >> 16) - 32768));
    }
    instrument.sample.volume = 40;
    return instrument;
}

// Four channels, orders 0 1 0: three 64-row patterns at speed 6, tempo 125 (7.68 s each).
Song fixtureSong(int cycleLength)
{
    Song song;
    song.title = "fixture";
    song.channelCount = 4;
    song.instruments = { toneInstrument(cycleLength), noiseInstrument(cycleLength) };
    // Both patterns are built the same way.
    for (int index = 0; index < 2; ++index) {
        Pattern pattern(64, song.channelCount);
        for (int row = 0; row < 64; row += 8) {
            // Every eighth row channel 0 plays the tone a semitone higher, wrapping after twelve;
            // four rows later channel 1 plays the noise at volume 32.
            pattern.at(row, 0, 4) = Cell { middleC + (row / 8) % 12, 1, noVolume };
            pattern.at(row + 4, 1, 4) = Cell { middleC, 2, 32 };
        }
        // Every channel is used: some parsers count only the channels that play.
        pattern.at(16, 2, 4) = Cell { middleC + 7, 1, 24 };
        pattern.at(48, 3, 4) = Cell { middleC + 4, 1, 24 };
        // A release on row 60 exercises release notes in every pattern.
        pattern.at(60, 0, 4).note = releaseNote;
        song.patterns.push_back(pattern);
    }
    // Pattern 0 plays twice, so there are three orders but two patterns.
    song.orders = { 0, 1, 0 };
    return song;
}

void expectAgreement(
    const ModuleFacts& facts, const Song& song, int patterns, double seconds, const char* parser)
{
    SCOPED_TRACE(parser);
    ASSERT_TRUE(facts.loaded);
    EXPECT_EQ(facts.channels, song.channelCount);
    EXPECT_EQ(facts.orders, static_cast<int>(song.orders.size()));
    EXPECT_EQ(facts.patterns, patterns);
    // Durations must agree within 0.05 s.
    EXPECT_NEAR(facts.seconds, seconds, 0.05);
}

std::vector<std::uint8_t> written(const FormatCase& format, const Song& song)
{
    // A failed write is only an expectation here, so the test goes on with whatever bytes came
    // back.
    WriteResult result = format.write(song);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.bytes;
}
} // namespace

class ModuleWriterFormats : public testing::TestWithParam<FormatCase> { };

TEST_P(ModuleWriterFormats, BothParsersRecogniseAndAgreeOnShapeAndLength)
{
    const FormatCase& format = GetParam();
    const Song song = fixtureSong(format.cycleLength);
    const auto bytes = written(format, song);
    const ModuleFacts openmpt = content_music::probeWithOpenmpt(bytes);
    const ModuleFacts xmp = content_music::probeWithXmp(bytes);
    // Each pattern lasts 64 rows * 6 ticks * 2.5 / 125 s = 7.68 s, so three orders give 23.04 s.
    expectAgreement(openmpt, song, 2, 3 * 7.68, "libopenmpt");
    expectAgreement(xmp, song, 2 + format.xmpExtraPatterns, 3 * 7.68, "libxmp");
    EXPECT_EQ(openmpt.type, format.openmptType);
    EXPECT_NE(xmp.type.find(format.xmpTypeWord), std::string::npos) << xmp.type;
}

// Speed, tempo and pattern-break commands must reach the player: the second
// pattern runs 32 rows at speed 3 and tempo 150 (1.6 s) after 7.68 s of the first.
TEST_P(ModuleWriterFormats, TimingCommandsShapeTheDuration)
{
    const FormatCase& format = GetParam();
    Song song = fixtureSong(format.cycleLength);
    // Only the two patterns play once each.
    song.orders = { 0, 1 };
    Pattern& second = song.patterns[1];
    // Speed and tempo go on channels 2 and 3 of row 0; the break on row 31 ends the pattern after
    // 32 rows: 32 * 3 * 2.5 / 150 = 1.6 s, so 7.68 + 1.6 = 9.28 s in total.
    second.at(0, 2, 4) = Cell { noNote, 0, noVolume, Effect::setSpeed, 3 };
    second.at(0, 3, 4) = Cell { noNote, 0, noVolume, Effect::setTempo, 150 };
    second.at(31, 3, 4) = Cell { noNote, 0, noVolume, Effect::patternBreak, 0 };
    const auto bytes = written(format, song);
    EXPECT_NEAR(content_music::probeWithOpenmpt(bytes).seconds, 9.28, 0.05);
    EXPECT_NEAR(content_music::probeWithXmp(bytes).seconds, 9.28, 0.05);
}

// A looped tone written for middle C sounds at the pitch of the note played.
TEST_P(ModuleWriterFormats, NotesPlayAtTheirPitch)
{
    const FormatCase& format = GetParam();
    Song song = fixtureSong(format.cycleLength);
    // Without envelopes the tone holds a steady level for the measurement.
    song.instruments[0].volumeEnvelope = {};
    song.instruments[0].panningEnvelope = {};
    Pattern tone(64, 4);
    // Nine semitones above middle C is A, 440 Hz.
    tone.at(0, 0, 4) = Cell { middleC + 9, 1, maxVolume };
    song.patterns = { tone };
    song.orders = { 0 };
    const auto bytes = written(format, song);
    constexpr int rate = 48000;
    const auto frames = content_music::renderMono(bytes, rate);
    ASSERT_GT(frames.size(), static_cast<std::size_t>(2 * rate));
    // The first half second is skipped and the tone measured up to 2 s; 1% allows 4.4 Hz either
    // way.
    const std::vector<float> steady(frames.begin() + rate / 2, frames.begin() + 2 * rate);
    EXPECT_NEAR(content_music::zeroCrossingFrequency(steady, rate), 440.0, 440.0 * 0.01);
}

// The tone is released at 0.96 s; its envelope takes 30 ticks (0.6 s) to fall after release.
TEST_P(ModuleWriterFormats, ReleaseFadesOrStopsTheNote)
{
    const FormatCase& format = GetParam();
    Song song = fixtureSong(format.cycleLength);
    Pattern tone(64, 4);
    tone.at(0, 0, 4) = Cell { middleC, 1, maxVolume };
    // Row 8 at speed 6 and tempo 125 is 8 * 6 * 0.02 = 0.96 s.
    tone.at(8, 0, 4).note = releaseNote;
    song.patterns = { tone };
    song.orders = { 0 };
    constexpr int rate = 48000;
    const auto frames = content_music::renderMono(written(format, song), rate);
    ASSERT_GT(frames.size(), static_cast<std::size_t>(2 * rate));
    // The RMS of the frames between from and to, in seconds.
    auto level = [&frames](double from, double to) {
        double sum = 0.0;
        for (int i = static_cast<int>(from * rate); i < static_cast<int>(to * rate); ++i)
            sum += double(frames[static_cast<std::size_t>(i)]) * frames[static_cast<std::size_t>(i)];
        return std::sqrt(sum / ((to - from) * rate));
    };
    const double held = level(0.5, 0.9);
    ASSERT_GT(held, 0.01);
    // 0.1 to 0.2 s after the release, inside the 0.6 s fall: a fading note sits between 10% and
    // 90% of the held level, a stopped one below 1%.
    const double afterRelease = level(1.06, 1.16);
    if (format.releaseFades) {
        EXPECT_GT(afterRelease, 0.1 * held);
        EXPECT_LT(afterRelease, 0.9 * held);
    } else {
        EXPECT_LT(afterRelease, 0.01 * held);
    }
    // By 1.7 s, after the fall ends at 1.56 s, every format is silent.
    EXPECT_LT(level(1.7, 1.9), 0.01 * held);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, ModuleWriterFormats, testing::ValuesIn(formatCases),
    [](const testing::TestParamInfo<FormatCase>& tested) { return std::string(tested.param.name); });

TEST(ModuleWriter, RefusesSongsTheFormatCannotHold)
{
    struct RefusalCase {
        const char* what;
        ModuleFormat format;
        void (*spoil)(Song&);
    };
    // Each case spoils one thing in an otherwise writable fixture, and the named format must
    // refuse the result.
    const RefusalCase cases[] = {
        { "five channels in a MOD", ModuleFormat::mod,
            [](Song& song) {
                song.channelCount = 5;
                // Five channels need patterns and orders of five channels, so only the channel
                // count is out of range.
                song.patterns = { Pattern(64, 5) };
                song.orders = { 0 };
            } },
        { "note below the MOD range", ModuleFormat::mod,
            [](Song& song) { song.patterns[0].at(0, 0, 4).note = 12; } },
        { "volume and effect in one MOD cell", ModuleFormat::mod,
            [](Song& song) {
                song.patterns[0].at(1, 2, 4) = Cell { noNote, 0, 20, Effect::volumeSlide, 0x01 };
            } },
        { "32-row pattern in an S3M", ModuleFormat::s3m,
            [](Song& song) {
                // Thirty-two rows are the only fault here.
                song.patterns = { Pattern(32, 4) };
                song.orders = { 0 };
            } },
        { "order naming a missing pattern", ModuleFormat::xm, [](Song& song) { song.orders.push_back(7); } },
        { "instrument number beyond the list", ModuleFormat::it,
            [](Song& song) { song.patterns[0].at(3, 0, 4).instrument = 9; } },
        { "loop beyond the sample's end", ModuleFormat::it,
            [](Song& song) { song.instruments[1].sample.loopLength = 5000; } },
        { "volume above 64", ModuleFormat::s3m,
            [](Song& song) { song.patterns[0].at(3, 1, 4).volume = 65; } },
        { "thirteen envelope points", ModuleFormat::xm,
            [](Song& song) {
                // The points are rebuilt at 4 ticks apart, so their count of thirteen is the only
                // fault.
                song.instruments[0].volumeEnvelope.points.clear();
                for (int i = 0; i < 13; ++i)
                    song.instruments[0].volumeEnvelope.points.push_back({ i * 4, 64 });
            } },
        { "no orders", ModuleFormat::xm, [](Song& song) { song.orders.clear(); } },
        { "IT envelope going back in time", ModuleFormat::it,
            [](Song& song) { song.instruments[0].volumeEnvelope.points[2].tick = 2; } },
        { "MOD base rate far from the Amiga's", ModuleFormat::mod,
            [](Song& song) { song.instruments[0].sample.baseRate = 44100.0; } },
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        // fixtureSong(32), the MOD cycle length, serves every case, MOD included.
        Song song = fixtureSong(32);
        refusal.spoil(song);
        const WriteResult result = writeModule(refusal.format, song);
        EXPECT_FALSE(result.ok());
        // A refusal must come with no bytes.
        EXPECT_TRUE(result.bytes.empty());
    }
}

TEST(ModuleWriter, FormatFollowsTheFileNameEnding)
{
    EXPECT_EQ(formatFromFileName("a.mod"), ModuleFormat::mod);
    EXPECT_EQ(formatFromFileName("ice_machine.S3M"), ModuleFormat::s3m);
    EXPECT_EQ(formatFromFileName("x.y.xm"), ModuleFormat::xm);
    EXPECT_EQ(formatFromFileName("tune.it"), ModuleFormat::it);
    EXPECT_EQ(formatFromFileName("tune.thx"), std::nullopt);
    EXPECT_EQ(formatFromFileName("noending"), std::nullopt);
}

// Songs with random contents, some outside what a format can hold: each write either
// refuses with a message or gives a file that both parsers load.
TEST(ModuleWriter, RandomSongsAreRefusedOrLoad)
{
    std::uint32_t state = 12345;
    // A seeded linear congruential generator keeps the rounds the same on every run; bits from 8
    // upward are taken modulo the range.
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    const FormatCase* formats[]
        = { &formatCases[0], &formatCases[1], &formatCases[2], &formatCases[3], &formatCases[4] };
    int written = 0;
    for (int round = 0; round < 40; ++round) {
        for (const FormatCase* format : formats) {
            SCOPED_TRACE(std::string(format->name) + " round " + std::to_string(round));
            Song song = fixtureSong(format->cycleLength);
            // Every fourth round is spoilt: notes from -5 to 124, instrument numbers up to 3,
            // volumes up to 66.
            const bool spoilt = round % 4 == 0; // values beyond every format's range now and then
            // Even rounds change pattern 0, odd rounds pattern 1.
            for (Cell& cell : song.patterns[static_cast<std::size_t>(round % 2)].cells) {
                // About one cell in four is changed.
                if (next(4) != 0)
                    continue;
                cell.note = next(10) == 0 ? releaseNote : (spoilt ? next(130) - 5 : 48 + next(36));
                cell.instrument = next(spoilt ? 4 : 3);
                cell.volume = next(3) == 0 ? noVolume : next(spoilt ? 67 : 65);
                // Any effect up to and including sampleOffset.
                cell.effect = static_cast<Effect>(next(static_cast<int>(Effect::sampleOffset) + 1));
                cell.parameter = static_cast<std::uint8_t>(next(256));
                if (cell.effect == Effect::positionJump || cell.effect == Effect::setSpeed)
                    cell.effect = Effect::none; // these may end or stall the song: not what is tested
                if (!spoilt && format->write == writeMod && cell.effect != Effect::none)
                    cell.volume = noVolume; // a MOD cell holds one or the other
            }
            // Each write either refuses with a message and no bytes, or gives bytes both parsers
            // must load.
            const WriteResult result = format->write(song);
            if (!result.ok()) {
                EXPECT_TRUE(result.bytes.empty());
                EXPECT_FALSE(result.error.empty());
                continue;
            }
            ++written;
            EXPECT_TRUE(content_music::probeWithOpenmpt(result.bytes).loaded);
            EXPECT_TRUE(content_music::probeWithXmp(result.bytes).loaded);
        }
    }
    // At least 100 of the 200 writes must succeed.
    EXPECT_GE(written, 100) << "the valid rounds must reach the writers";
}
