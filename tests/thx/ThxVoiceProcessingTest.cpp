// Voice processing: cuts, envelope, period and vibrato arithmetic, play-list
// commands, sweeps, wave sources and the noise generator.
#include "support/TestSongs.h"

#include "thx/ThxPitchTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::plainInstrument;
    using testing::playFrames;
    using testing::startSong;

    // A replayer started on an empty song, so a test can set voice fields by hand and call
    // updateVoice or runPlayListCommand with no notes from the song involved.
    std::unique_ptr<ThxReplayer> idleReplayer()
    {
        ThxSong song = emptySong();
        return startSong(song);
    }

    // Command 14 with 0xC2 cuts after two frames: the note volume is 64 on frames 0 and 1, then 0
    // from frame 2 on.
    TEST(ThxVoiceProcessing, NoteCutSilencesOnItsFrame)
    {
        ThxSong song = emptySong(4);
        song.positions[0].track[0] = 1;
        song.tracks[1][0] = { 25, 1, 14, 0xC2 };
        song.instruments.push_back(plainInstrument());
        auto replayer = startSong(song);
        const int expected[] = { 64, 64, 0, 0, 0, 0 };
        for (int frame = 0; frame < 6; ++frame) {
            replayer->playFrame();
            EXPECT_EQ(replayer->voices[0].noteVolume, expected[frame]) << "frame " << frame;
        }
    }

    TEST(ThxVoiceProcessing, HardCutArmsAStepAheadAndReleases)
    {
        // Step 0 plays an instrument with hard cut 2 frames; step 1 names an
        // instrument, so step 0 is cut on its frame 4 and released over 2 frames.
        struct Case {
            const char* name;
            int hardCutRelease;
            std::vector<int> noteVolumes; // frames 0..5 of step 0
            std::vector<int> envelopes;
        };
        // With release, the envelope falls from 64 to 16 over the two remaining frames, 24 * 256
        // per frame, while the note volume stays 64. Without release, the note volume drops to 0
        // and the envelope is untouched.
        const Case cases[] = {
            { "without release", 0, { 64, 64, 64, 64, 0, 0 },
                { 64 * 256, 64 * 256, 64 * 256, 64 * 256, 64 * 256, 64 * 256 } },
            { "with release to 16", 1, { 64, 64, 64, 64, 64, 64 },
                { 64 * 256, 64 * 256, 64 * 256, 64 * 256, 40 * 256, 16 * 256 } },
        };
        for (const Case& c : cases) {
            ThxSong song = emptySong(4);
            song.positions[0].track[0] = 1;
            song.tracks[1][0] = { 25, 1, 0, 0 };
            song.tracks[1][1] = { 25, 1, 0, 0 };
            ThxInstrument instrument = plainInstrument();
            instrument.attackFrames = 1;
            instrument.attackVolume = 64;
            instrument.hardCutFrames = 2;
            instrument.hardCutRelease = c.hardCutRelease;
            instrument.releaseVolume = 16;
            song.instruments.push_back(instrument);
            auto replayer = startSong(song);
            for (int frame = 0; frame < 6; ++frame) {
                replayer->playFrame();
                const ThxVoice& voice = replayer->voices[0];
                if (frame == 0) {
                    EXPECT_EQ(voice.noteCutOn, 1) << c.name << ": armed on the first frame";
                    EXPECT_EQ(voice.hardCutReleaseFrames, 2) << c.name;
                }
                EXPECT_EQ(voice.noteVolume, c.noteVolumes[static_cast<std::size_t>(frame)])
                    << c.name << " frame " << frame;
                EXPECT_EQ(voice.envelope, c.envelopes[static_cast<std::size_t>(frame)])
                    << c.name << " frame " << frame;
            }
        }
    }

    // The third attack frame lands on 50 * 256 = 12800 rather than 3 * 4266 = 12798, so each phase
    // ends exactly on its target. Decay then goes 12800 - 3840 = 8960, then 5120. The two sustain
    // frames hold 5120, and release falls by 1280 per frame to 0 and stays there.
    TEST(ThxVoiceProcessing, EnvelopePhases)
    {
        ThxSong song = emptySong(64);
        song.positions[0].track[0] = 1;
        song.tracks[1][0] = { 25, 1, 0, 0 };
        ThxInstrument instrument = plainInstrument();
        instrument.attackFrames = 3;
        instrument.attackVolume = 50; // 50 * 256 / 3 = 4266 per frame
        instrument.decayFrames = 2;
        instrument.decayVolume = 20; // (20 - 50) * 256 / 2 = -3840 per frame
        instrument.sustainFrames = 2;
        instrument.releaseFrames = 4;
        instrument.releaseVolume = 0; // -20 * 256 / 4 = -1280 per frame
        song.instruments.push_back(instrument);
        auto replayer = startSong(song);
        const int expected[] = { 4266, 8532, 12800, 8960, 5120, 5120, 5120, 3840, 2560, 1280, 0, 0 };
        for (int frame = 0; frame < 12; ++frame) {
            replayer->playFrame();
            EXPECT_EQ(replayer->voices[0].envelope, expected[frame]) << "frame " << frame;
        }
    }

    // Periods run from 3424 at note 1 to 113 at entry 60. Note 25 gives 856, so the offsets 10 - 4
    // + 3 make 865. A fixed play-list note 13 gives 1712 whatever the track note, transpose and
    // offset. Play-list note 0 and a note transposed below 1 both give 113, and totals beyond
    // either end are held at that end.
    TEST(ThxVoiceProcessing, PeriodArithmetic)
    {
        struct Case {
            const char* name;
            int trackNote, transpose, playListNote, fixedNote, periodOffset, playListSlide, vibratoOffset;
            int period;
        };
        const Case cases[] = {
            { "note 1 with play-list note 1", 1, 0, 1, 0, 0, 0, 0, 3424 },
            { "play-list note 0 reads entry 0", 1, 0, 0, 0, 0, 0, 0, 113 },
            { "note 60 transposed by 5 clamps to entry 60", 60, 5, 1, 0, 0, 0, 0, 113 },
            { "transposed below note 1", 3, -10, 1, 0, 0, 0, 0, 113 },
            { "fixed note ignores the track and the offset", 40, 7, 13, 1, 500, 0, 0, 1712 },
            { "offsets add up", 25, 0, 1, 0, 10, -4, 3, 865 },
            { "clamped at the lowest pitch", 1, 0, 1, 0, 5000, 0, 0, 3424 },
            { "clamped at the highest pitch", 60, 0, 1, 0, 0, -500, 0, 113 },
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[1];
            voice.trackNote = c.trackNote;
            voice.transpose = c.transpose;
            voice.playListNote = c.playListNote;
            voice.fixedNote = c.fixedNote;
            voice.periodOffset = c.periodOffset;
            voice.playListSlide = c.playListSlide;
            voice.vibratoOffset = c.vibratoOffset;
            replayer->updateVoice(1);
            EXPECT_EQ(voice.framePeriod, c.period) << c.name;
        }
    }

    // Table entries are truncated toward zero by the cast, but the offset is shifted right, which
    // floors: 255 * 15 = 3825 >> 7 gives 29, while -3825 >> 7 gives -30. The position advances by
    // the speed of 5 modulo 64, so 62 becomes 3, and a delay of 2 leaves both the offset and the
    // position unchanged.
    TEST(ThxVoiceProcessing, VibratoRoundsTowardMinusInfinity)
    {
        struct Case {
            int position, depth, delay, offset, nextPosition;
        };
        const Case cases[] = {
            { 16, 15, 0, 29, 21 }, // 255 * 15 >> 7
            { 48, 15, 0, -30, 53 }, // -255 * 15 >> 7
            { 62, 1, 0, -1, 3 }, // -49 >> 7, and the position wraps at 64
            { 16, 15, 2, 0, 16 }, // still delayed
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[0];
            voice.vibratoPosition = c.position;
            voice.vibratoDepth = c.depth;
            voice.vibratoSpeed = 5;
            voice.vibratoDelay = c.delay;
            replayer->updateVoice(0);
            EXPECT_EQ(voice.vibratoOffset, c.offset) << c.position;
            EXPECT_EQ(voice.vibratoPosition, c.nextPosition) << c.position;
        }
        for (int i = 0; i < vibratoTableLength; ++i)
            EXPECT_EQ(vibratoTable[static_cast<std::size_t>(i)],
                static_cast<int>(255 * std::sin(2 * std::numbers::pi * i / 64)))
                << i;
    }

    // Voice 2 starts with wave length 3, filter position 32 and play-list volume 64, so an ignored
    // command leaves a known value. For example, width 40 >> 2 = 10, volume 100 - 80 = 20 and 200
    // - 160 = 40, while 150 lies between the bands and changes nothing.
    TEST(ThxVoiceProcessing, PlayListCommands)
    {
        struct Case {
            const char* name;
            int revision, command, parameter;
            // Member pointer to the one field that each case checks.
            int ThxVoice::*field;
            int expected;
        };
        const Case cases[] = {
            { "filter position in revision 1", 1, 0, 40, &ThxVoice::filterPosition, 40 },
            { "filter command ignored in revision 0", 0, 0, 40, &ThxVoice::filterPosition, 32 },
            { "filter 0 ignored", 1, 0, 0, &ThxVoice::filterPosition, 32 },
            { "filter beyond the sets held at 63", 1, 0, 99, &ThxVoice::filterPosition, 63 },
            { "slide up", 1, 1, 9, &ThxVoice::playListSlideSpeed, 9 },
            { "slide down", 1, 2, 9, &ThxVoice::playListSlideSpeed, -9 },
            { "square width scaled by the wave length", 1, 3, 40, &ThxVoice::squarePosition, 10 },
            { "revision 0 toggles the square sweep upwards", 0, 4, 0xF0, &ThxVoice::squareDirection, 1 },
            { "low nibble 15 sweeps the square down", 1, 4, 0x0F, &ThxVoice::squareDirection, -1 },
            { "high nibble 15 sweeps the filter down", 1, 4, 0xF0, &ThxVoice::filterDirection, -1 },
            { "high nibble starts the filter sweep", 1, 4, 0x10, &ThxVoice::filterOn, 1 },
            { "high nibble alone leaves the square", 1, 4, 0x10, &ThxVoice::squareOn, 0 },
            { "jump in the play-list", 1, 5, 7, &ThxVoice::playListPosition, 7 },
            { "volume 0..64 sets the note volume", 1, 6, 33, &ThxVoice::noteVolume, 33 },
            { "volume 80..144 sets the play-list volume", 1, 6, 100, &ThxVoice::playListVolume, 20 },
            { "volume 160..224 sets the voice volume", 1, 6, 200, &ThxVoice::voiceVolume, 40 },
            { "volume 150 does nothing", 1, 6, 150, &ThxVoice::voiceVolume, 64 },
            { "play-list speed", 1, 7, 3, &ThxVoice::playListSpeed, 3 },
        };
        for (const Case& c : cases) {
            ThxSong song = emptySong();
            song.revision = c.revision;
            auto replayer = startSong(song);
            ThxVoice& voice = replayer->voices[2];
            voice.waveLength = 3; // square widths shift right by 2
            voice.filterPosition = 32;
            voice.playListVolume = 64;
            replayer->runPlayListCommand(2, c.command, c.parameter);
            EXPECT_EQ(voice.*c.field, c.expected) << c.name;
        }
    }

    // A square width set by the track turns the play-list's next command 3 into a no-op that only
    // clears the flag; the command after that applies 200 >> 5 = 6.
    TEST(ThxVoiceProcessing, TrackSquareWidthSkipsThePlayListsNextOne)
    {
        auto replayer = idleReplayer();
        ThxVoice& voice = replayer->voices[0];
        voice.squareByTrack = 1;
        voice.squarePosition = 9;
        replayer->runPlayListCommand(0, 3, 200);
        EXPECT_EQ(voice.squarePosition, 9);
        EXPECT_EQ(voice.squareByTrack, 0);
        replayer->runPlayListCommand(0, 3, 200);
        EXPECT_EQ(voice.squarePosition, 200 >> 5);
    }

    // The square buffer holds 4 << waveLength samples, taking every (32 >> waveLength)th sample of
    // a 128-sample cycle in set filterPosition - 1. By the cases, width 32 picks square 31, width
    // 40 folds back to square 23, and width 4 at wave length 2 scales to 32 and picks square 31.
    TEST(ThxVoiceProcessing, SquareWidthSelectsASquareOfTheFilterSet)
    {
        const ThxWaveTables& block = *sharedWaveTables();
        struct Case {
            const char* name;
            int squarePosition, waveLength, filterPosition;
            std::size_t source; // offset of the source cycle in the block
        };
        const Case cases[] = {
            { "width 40 folds to square 23", 40, 5, 32, waves::setStart(31) + 504 + 23 * 128 },
            { "width 0 reads the 128-sample sawtooth", 0, 5, 32, waves::setStart(31) + 252 + 124 },
            { "width 32 is square 31 of a low-pass set", 32, 5, 10, waves::setStart(9) + 504 + 31 * 128 },
            { "short cycles scale the width", 4, 2, 63, waves::setStart(62) + 504 + 31 * 128 },
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[3];
            voice.wave = squareWave;
            voice.squarePosition = c.squarePosition;
            voice.waveLength = c.waveLength;
            voice.filterPosition = c.filterPosition;
            replayer->updateVoice(3);
            replayer->publishVoice(3);
            const int length = 4 << c.waveLength;
            const int stride = 32 >> c.waveLength;
            for (int i = 0; i < length; ++i)
                ASSERT_EQ(voice.squareBuffer[static_cast<std::size_t>(i)],
                    block.samples[c.source + static_cast<std::size_t>(i * stride)])
                    << c.name << " sample " << i;
            // -4 is -1 - 3: the source is voice 3's own square buffer.
            EXPECT_EQ(replayer->waveSourceOffset(3), -4) << c.name;
            // The wave buffer repeats the square cycle over its whole length and has one extra
            // sample, at index waveBufferLength, equal to sample 0.
            for (int i = 0; i < waveBufferLength; ++i)
                ASSERT_EQ(voice.waveBuffer[static_cast<std::size_t>(i)],
                    voice.squareBuffer[static_cast<std::size_t>(i % length)]);
            EXPECT_EQ(voice.waveBuffer[waveBufferLength], voice.waveBuffer[0]);
        }
    }

    // The source lies in set filterPosition - 1, at an offset within the set that depends on the
    // waveform and the wave length, such as 12 for a 16-sample triangle and 124 for a 128-sample
    // one.
    TEST(ThxVoiceProcessing, WaveSourcesFollowFilterPositionAndLength)
    {
        struct Case {
            const char* name;
            int wave, waveLength, filterPosition;
            int offset;
        };
        const Case cases[] = {
            { "plain triangle of 16", triangleWave, 2, 32, 202120 + 12 },
            { "low-pass sawtooth of 4", sawtoothWave, 0, 1, 252 },
            { "high-pass triangle of 128", triangleWave, 5, 63, 62 * 6520 + 124 },
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[0];
            voice.wave = c.wave;
            voice.waveLength = c.waveLength;
            voice.filterPosition = c.filterPosition;
            voice.waveRefresh = 1;
            replayer->updateVoice(0);
            EXPECT_EQ(replayer->waveSourceOffset(0), c.offset) << c.name;
        }

        // Noise reads an even offset from the seed, then advances the seed.
        auto replayer = idleReplayer();
        // Masking with 0x4FE clears bit 0, so the noise offset is even, and keeps it within 0x4FE
        // bytes past 4600 in set 19.
        replayer->noiseSeed = 0x12345678;
        ThxVoice& voice = replayer->voices[0];
        voice.wave = noiseWave;
        voice.filterPosition = 20;
        replayer->updateVoice(0);
        EXPECT_EQ(replayer->waveSourceOffset(0),
            static_cast<int>(waves::setStart(19) + 4600 + (0x12345678 & 0x4FE)));
        EXPECT_EQ(replayer->noiseSeed, ThxReplayer::nextNoiseSeed(0x12345678));
    }

    // The seed is held in a signed 32-bit integer; the expected values are compared as unsigned,
    // so the wraparound and the ones shifted in from the left show as plain bit patterns.
    TEST(ThxVoiceProcessing, NoiseSeedWrapsIn32Bits)
    {
        EXPECT_EQ(static_cast<std::uint32_t>(ThxReplayer::nextNoiseSeed(0)), 0x980BF806u);
        // A negative intermediate value shifts in ones from the left.
        EXPECT_EQ(
            static_cast<std::uint32_t>(ThxReplayer::nextNoiseSeed(static_cast<std::int32_t>(0x980BF806u))),
            0xFFA4040Eu);
        // The top of the range wraps around instead of overflowing.
        EXPECT_EQ(static_cast<std::uint32_t>(ThxReplayer::nextNoiseSeed(0x7FFFFFFF)), 0xFF8BF806u);
    }

    // From position 32 moving up between limits 10 and 60, speed 0 moves 5 per frame, speed 1
    // moves 4, and speed 10 moves one step every seven frames, as the expected positions show.
    TEST(ThxVoiceProcessing, FilterSweepSpeed)
    {
        struct Case {
            int filterSpeed;
            int frames;
            std::vector<int> positions; // after each frame
        };
        const Case cases[] = {
            { 0, 3, { 37, 42, 47 } }, // 5 steps every frame
            { 1, 2, { 36, 40 } }, // 4 steps every frame
            { 10, 15,
                { 33, 33, 33, 33, 33, 33, 33, 34, 34, 34, 34, 34, 34, 34, 35 } }, // 1 step every 7 frames
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[0];
            voice.filterOn = 1;
            voice.filterInit = 1;
            voice.filterMin = 10;
            voice.filterMax = 60;
            voice.filterPosition = 32;
            voice.filterDirection = 1;
            voice.filterSpeed = c.filterSpeed;
            for (int frame = 0; frame < c.frames; ++frame) {
                replayer->updateVoice(0);
                EXPECT_EQ(voice.filterPosition, c.positions[static_cast<std::size_t>(frame)])
                    << "speed " << c.filterSpeed << " frame " << frame;
            }
        }
    }

    // The square position runs 4, 5, 4, 3 and then repeats, turning back at the upper limit 5 and
    // at the lower limit 3.
    TEST(ThxVoiceProcessing, SweepsTurnAtTheirLimits)
    {
        auto replayer = idleReplayer();
        ThxVoice& voice = replayer->voices[0];
        voice.wave = squareWave;
        voice.waveLength = 5;
        voice.squareOn = 1;
        voice.squareInit = 1;
        voice.squareMin = 3;
        voice.squareMax = 5;
        voice.squarePosition = 3; // starts on the lower limit: no reversal there
        voice.squareDirection = -1;
        std::vector<int> positions;
        for (int frame = 0; frame < 8; ++frame) {
            replayer->updateVoice(0);
            positions.push_back(voice.squarePosition);
        }
        EXPECT_EQ(positions, (std::vector<int> { 4, 5, 4, 3, 4, 5, 4, 3 }));
    }

    // The volume is envelope >> 8 multiplied by each of the other factors in turn, with each
    // product shifted right by 6. So the envelope's low byte of 255 is dropped, 33 * 33 = 1089 >>
    // 6 = 17, and 64 * 63 >> 6 = 63, then 62, then 61.
    TEST(ThxVoiceProcessing, VolumeIsTheProductOfItsFactors)
    {
        struct Case {
            int envelope, noteVolume, playListVolume, voiceVolume, volume;
        };
        const Case cases[] = {
            { 64 * 256, 64, 64, 64, 64 },
            { 64 * 256 + 255, 32, 64, 64, 32 },
            { 33 * 256, 33, 64, 64, 17 }, // 33 * 33 >> 6
            { 64 * 256, 63, 63, 63, 61 }, // 63, 62, 61 after each shift; the main volume keeps 61
            { 10 * 256, 64, 64, 0, 0 },
        };
        for (const Case& c : cases) {
            auto replayer = idleReplayer();
            ThxVoice& voice = replayer->voices[0];
            voice.envelope = c.envelope;
            voice.noteVolume = c.noteVolume;
            voice.playListVolume = c.playListVolume;
            voice.voiceVolume = c.voiceVolume;
            replayer->updateVoice(0);
            EXPECT_EQ(voice.frameVolume, c.volume) << c.envelope << " " << c.noteVolume;
        }
    }

} // namespace
} // namespace thx
