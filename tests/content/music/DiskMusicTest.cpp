// The default disk's music: every tune of the table, read back from the built data.bin,
// checked with both module parsers, rendered for level and peak, and composed again.
#include "Loudness.h"
#include "ModuleProbe.h"
#include "Style.h"
#include "TuneComposer.h"
#include "music/TuneTable.h"
#include "resources/DataArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <sstream>
#include <tuple>

using content_music::ModuleFacts;

namespace {
// Bounds in seconds on a tune's length as libopenmpt reports it.
constexpr double shortest = 40.0, longest = 120.0;
constexpr int renderRate = 44100;

// The text after the last dot; with no dot, rfind gives npos and npos + 1 wraps to 0, so the whole
// name comes back.
std::string ending(const std::string& fileName)
{
    return fileName.substr(fileName.rfind('.') + 1);
}

// The whole vector goes through one meter, so the result is the mean square over every sample.
double rmsDecibels(const std::vector<float>& samples)
{
    content_music::LevelMeter meter;
    meter.add(samples.data(), samples.size());
    return meter.rmsDecibels();
}
} // namespace

class DiskMusic : public testing::Test {
protected:
    // Runs once for the suite. If data.bin cannot be opened, tunes stays empty and SetUp fails
    // each test with a message; a tune missing from the archive becomes an empty vector, so rows
    // stay aligned with the table.
    static void SetUpTestSuite()
    {
        resources::DataArchive archive;
        const std::string path = std::string(MUSICDISK_BINARY_DIR) + "/content/data.bin";
        if (archive.open(path.c_str(), resources::ArchiveMode::packed)
            != resources::ArchiveOpenResult::opened)
            return;
        for (const music::TuneEntry& entry : music::tuneTable())
            tunes.push_back(archive.readEntry(entry.fileName).value_or(std::vector<std::uint8_t> {}));
    }

    // An assertion in SetUp stops the test body, so no test indexes tunes that were never read.
    void SetUp() override { ASSERT_EQ(tunes.size(), 35u) << "the default data.bin was not built"; }

    static std::vector<std::vector<std::uint8_t>> tunes;
};

// The static member needs this one definition outside the class.
std::vector<std::vector<std::uint8_t>> DiskMusic::tunes;

TEST_F(DiskMusic, EveryTuneLoadsInBothParsersWithItsFormatAndLength)
{
    // Row n of tunes is row n of tuneTable, as SetUpTestSuite filled them.
    for (std::size_t row = 0; row < tunes.size(); ++row) {
        const std::string fileName = music::tuneTable()[row].fileName;
        SCOPED_TRACE(fileName);
        ASSERT_FALSE(tunes[row].empty()) << "missing from data.bin";
        const ModuleFacts openmpt = content_music::probeWithOpenmpt(tunes[row]);
        const ModuleFacts xmp = content_music::probeWithXmp(tunes[row]);
        ASSERT_TRUE(openmpt.loaded);
        ASSERT_TRUE(xmp.loaded);
        // libopenmpt's "type" metadata must equal the file ending exactly, case included.
        EXPECT_EQ(openmpt.type, ending(fileName));
        EXPECT_EQ(xmp.channels, openmpt.channels);
        EXPECT_EQ(xmp.orders, openmpt.orders);
        // libxmp adds a blank pattern to every XM.
        EXPECT_EQ(xmp.patterns, openmpt.patterns + (ending(fileName) == "xm" ? 1 : 0));
        EXPECT_GE(openmpt.seconds, shortest);
        EXPECT_LE(openmpt.seconds, longest);
        // The two parsers' durations may differ by up to one second.
        EXPECT_NEAR(xmp.seconds, openmpt.seconds, 1.0);
    }
}

TEST_F(DiskMusic, LevelsAreEvenAndNothingClips)
{
    // Levels of float renders are at most 0 dBFS, so the first tune replaces both starting values.
    double quietest = 0.0, loudest = -200.0;
    for (std::size_t row = 0; row < tunes.size(); ++row) {
        const std::string fileName = music::tuneTable()[row].fileName;
        SCOPED_TRACE(fileName);
        const content_music::LevelMeter rendered = content_music::measureStereo(tunes[row], renderRate);
        const double level = rendered.rmsDecibels();
        const double peak = rendered.peak();
        std::printf("%-22s %6.1f s  %6.1f dBFS rms  peak %6.1f dBFS\n", fileName.c_str(),
            static_cast<double>(rendered.samples()) / 2 / renderRate, level, 20.0 * std::log10(peak));
        EXPECT_LT(peak, 1.0) << "the render clips";
        EXPECT_GT(level, -30.0) << "too quiet";
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    // The loudest and quietest tunes may differ by at most 6 dB.
    EXPECT_LE(loudest - quietest, 6.0);
}

TEST_F(DiskMusic, NoTwoTunesAreTheSame)
{
    // The set keeps one copy of equal byte vectors, so a smaller set means two tunes share their
    // bytes; two tunes missing from the archive would also collide as empty vectors.
    std::set<std::vector<std::uint8_t>> distinct(tunes.begin(), tunes.end());
    EXPECT_EQ(distinct.size(), tunes.size());
}

// Flag 64 plays a tune in mono: its parts must not cancel when the channels are summed.
TEST_F(DiskMusic, MonoTunesKeepTheirLevelInMono)
{
    for (std::size_t row = 0; row < tunes.size(); ++row) {
        if ((music::tuneTable()[row].flags & 64) == 0)
            continue;
        SCOPED_TRACE(music::tuneTable()[row].fileName);
        std::ostringstream log;
        // Two modules from the same bytes: one renders as it is, the other with stereo separation
        // 0, which sends the same mix to both sides.
        openmpt::module stereo(tunes[row].data(), tunes[row].size(), log);
        openmpt::module mono(tunes[row].data(), tunes[row].size(), log);
        mono.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 0);
        // Twenty seconds per side; the mono render reuses and overwrites the same buffers after
        // the stereo level is taken.
        std::vector<float> left(renderRate * 20), right(renderRate * 20);
        stereo.read(renderRate, left.size(), left.data(), right.data());
        const double stereoLevel = (rmsDecibels(left) + rmsDecibels(right)) / 2;
        mono.read(renderRate, left.size(), left.data(), right.data());
        // The mono left side must stay within 1.5 dB of the mean of the stereo sides.
        EXPECT_NEAR(rmsDecibels(left), stereoLevel, 1.5);
    }
}

// Composing a row again gives the same song, and levelling it gives the disk's very bytes.
TEST_F(DiskMusic, GenerationIsDeterministicAndMatchesTheDisk)
{
    // Three rows only, since each is composed twice and levelled.
    for (int row : { 5, 18, 24 }) {
        const music::TuneEntry& entry = music::tuneTable()[static_cast<std::size_t>(row)];
        SCOPED_TRACE(entry.fileName);
        auto first = composer::composeTune(entry);
        auto second = composer::composeTune(entry);
        ASSERT_TRUE(first && second);
        // Two compositions of one row must write identical bytes.
        EXPECT_EQ(modwriter::writeModule(first->format, first->song).bytes,
            modwriter::writeModule(second->format, second->song).bytes);
        const composer::LevelledTune levelled
            = composer::levelTune(*first, composer::diskLevelDecibels, composer::diskPeakCeiling);
        EXPECT_TRUE(levelled.bytes == tunes[static_cast<std::size_t>(row)]);
    }
}

TEST(Composer, EveryTuneHasItsOwnCharacter)
{
    // Each tune's tempo, key, scale name and groove; the set has one entry per table row only if
    // no two tunes share all four.
    std::set<std::tuple<int, int, std::string, int>> characters;
    int slowest = 1000, fastest = 0;
    for (const music::TuneEntry& entry : music::tuneTable()) {
        const composer::Style style
            = composer::chooseStyle(entry.fileName, composer::Output::stereo, composer::Target::tracker);
        characters.insert({ style.tempo, style.key, style.scale.name, static_cast<int>(style.groove) });
        slowest = std::min(slowest, style.tempo);
        fastest = std::max(fastest, style.tempo);
        // Every tempo lies between 60 and 160, and the range used spans at least 30.
        EXPECT_GE(style.tempo, 60);
        EXPECT_LE(style.tempo, 160);
    }
    EXPECT_EQ(characters.size(), music::tuneTable().size());
    EXPECT_GE(fastest - slowest, 30);
}

// Every scale offers a choice of progressions, and none of their chords is diminished or augmented.
TEST(Composer, ProgressionsUsePlainTriadsOfTheirScale)
{
    for (const composer::Scale& scale : composer::scales()) {
        SCOPED_TRACE(scale.name);
        const auto progressions = composer::progressionsFor(scale);
        EXPECT_GE(progressions.size(), 2u);
        for (const composer::Progression& progression : progressions)
            for (int degree : progression) {
                // Intervals are measured from the chord's first note: a third of 3 or 4 semitones
                // with a fifth of 7 is a minor or major triad, which rules out diminished (3, 6)
                // and augmented (4, 8) chords.
                const auto chord = composer::chordNotes(scale, 0, degree, 60, false);
                const int third = chord[1] - chord[0], fifth = chord[2] - chord[0];
                EXPECT_TRUE((third == 3 || third == 4) && fifth == 7) << "degree " << degree;
            }
    }
}

TEST(Composer, TunesWithoutAModuleEndingAreRefused)
{
    // A .thx ending names no module format, so composing gives an empty optional.
    const music::TuneEntry entry { "spring.thx", "Nobody", "Not a module", 0 };
    EXPECT_FALSE(composer::composeTune(entry).has_value());
}
