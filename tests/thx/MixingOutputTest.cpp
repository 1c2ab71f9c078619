// The mixer: volume table, position steps, wrapping, silent and unset voices,
// interpolation, block rendering and the PCM conversion.
#include "support/TestSongs.h"

#include "thx/OfflineOutput.h"

#include <gtest/gtest.h>

#include <limits>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::startSong;

    // An output with one block of 2 frames at 44100 Hz and a replayer whose
    // voices the test sets by hand.
    struct Mixer {
        // The replayer comes from an empty song, so no voice has an instrument and each test
        // writes outVolume, outPeriod and the wave buffer by hand.
        std::unique_ptr<ThxReplayer> replayer = startSong(emptySong());
        OfflineOutput output;

        Mixer()
        {
            // 44100 Hz, 16 bits, 2 channels and boost 1.0; attach then gives mixVoices the
            // replayer's voices to read.
            EXPECT_TRUE(output.configure(44100, 16, 2, 1.0f));
            output.attach(replayer.get());
        }
        ThxVoice& voice(int v) { return replayer->voices[static_cast<std::size_t>(v)]; }
        void setVoice(int v, int volume, int period, std::int8_t constant)
        {
            voice(v).outVolume = volume;
            voice(v).outPeriod = period;
            // Filling the whole buffer with one value makes every read return it at any position,
            // so a sum depends only on volume and the number of voices.
            voice(v).waveBuffer.fill(constant);
        }
    };

    TEST(MixingOutput, VolumeTable)
    {
        struct Case {
            float boost;
            int row, sample, value;
        };
        // Each row scales a signed sample by row/64 and the boost. Row 33 with sample 100 gives
        // 3300 / 64 = 51.56, kept as 51. Sample -100 gives -51, because division truncates toward
        // zero.
        const Case cases[] = {
            { 1.0f, 32, -1, 0 }, // -32 / 64 truncates toward zero
            { 1.0f, 64, 127, 127 }, { 1.0f, 64, -128, -128 }, { 1.0f, 0, 127, 0 }, { 1.0f, 33, 100, 51 },
            { 1.0f, 33, -100, -51 }, { 2.0f, 64, 127, 254 },
            { 0.5f, 63, -3, -1 }, // -94.5 truncates to -94, then / 64
        };
        for (const Case& c : cases) {
            OfflineOutput output;
            ASSERT_TRUE(output.configure(44100, 16, 2, c.boost));
            // Columns are offset by 128, so sample -128 sits in column 0 and sample 127 in column
            // 255.
            EXPECT_EQ(
                output.volumeTable[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.sample + 128)],
                c.value)
                << c.boost << " " << c.row << " " << c.sample;
        }
    }

    TEST(MixingOutput, PositionSteps)
    {
        struct Case {
            int period, rate, step;
        };
        // Steps are 16.16 fixed point, so 65536 moves one whole sample. A period of 0 gives step
        // 0, which leaves the voice standing still.
        const Case cases[] = {
            { 428, 44100, 12428 },
            { 113, 44100, 47075 }, // below 65536: never skips a whole sample
            { 3424, 44100, 1553 },
            { 0, 44100, 0 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(MixingOutput::positionStep(c.period, c.rate), c.step) << c.period;
    }

    TEST(MixingOutput, SilentAndUnsetVoicesKeepTheirPlace)
    {
        Mixer mixer;
        mixer.setVoice(0, 0, 428, 100); // silent
        mixer.setVoice(1, 64, 0, 100); // audible but no period yet
        // Positions are 16.16 fixed point, so 7 << 16 is sample 7.0.
        mixer.output.voicePositions = { 7 << 16, 9 << 16, 0, 0 };
        // This renders 100 samples from offset 0. A voice with volume 0 or period 0 is neither
        // added to the buffer nor advanced.
        mixer.output.mixVoices(100, 0);
        EXPECT_EQ(mixer.output.voicePositions[0], 7 << 16);
        EXPECT_EQ(mixer.output.voicePositions[1], 9 << 16);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(mixer.output.mixBuffer[static_cast<std::size_t>(i)], 0);

        // Audible again, the voice continues from where it stopped.
        mixer.setVoice(0, 64, 428, 100);
        mixer.output.mixVoices(1, 0);
        // One sample at period 428 adds exactly one step of 12428 to the saved position.
        EXPECT_EQ(mixer.output.voicePositions[0], (7 << 16) + 12428);
    }

    TEST(MixingOutput, WrapsAtTheEndOfTheBuffer)
    {
        Mixer mixer;
        mixer.setVoice(2, 64, 428, 0);
        mixer.voice(2).waveBuffer[0] = 100;
        mixer.voice(2).waveBuffer[639] = -50;
        // Exactly 640.0 is wrapped to 0.0 before the first sample is read.
        mixer.output.voicePositions[2] = 0x2800000;
        mixer.output.mixVoices(1, 0);
        EXPECT_EQ(mixer.output.mixBuffer[0], 100);
        EXPECT_EQ(mixer.output.voicePositions[2], 12428);

        // A run ends on the last sample and the next one starts a new lap.
        mixer.output.mixBuffer.assign(mixer.output.mixBuffer.size(), 0);
        // 0x27FFFFF + 1 is 640 << 16, so this starts one step below the end, inside sample 639.
        // The first output reads -50. The step then lands exactly on 640.0, which wraps to 0 and
        // reads 100, leaving the position one step past 0.
        mixer.output.voicePositions[2] = 0x27FFFFF - 12428 + 1;
        mixer.output.mixVoices(2, 0);
        EXPECT_EQ(mixer.output.mixBuffer[0], -50);
        EXPECT_EQ(mixer.output.mixBuffer[1], 100);
        EXPECT_EQ(mixer.output.voicePositions[2], 12428);
    }

    TEST(MixingOutput, AddsVoicesAndInterpolates)
    {
        Mixer mixer;
        for (int v = 0; v < 4; ++v)
            mixer.setVoice(v, 64, 3424, 127);
        // A count of 10 from offset 5 writes indices 5 to 14. Four voices of 127 at full volume
        // sum to 4 × 127 = 508, and indices 4 and 15 stay 0.
        mixer.output.mixVoices(10, 5);
        EXPECT_EQ(mixer.output.mixBuffer[4], 0);
        EXPECT_EQ(mixer.output.mixBuffer[5], 508);
        EXPECT_EQ(mixer.output.mixBuffer[14], 508);
        EXPECT_EQ(mixer.output.mixBuffer[15], 0);

        Mixer interpolating;
        interpolating.output.setOption(interpolateOption, 1);
        interpolating.setVoice(0, 64, 428, 0);
        interpolating.voice(0).waveBuffer[0] = 0;
        interpolating.voice(0).waveBuffer[1] = 100;
        interpolating.output.voicePositions[0] = 0x8000; // half way from sample 0 to 1
        interpolating.output.mixVoices(1, 0);
        // Linear interpolation gives 0 + 0.5 × (100 - 0) = 50.
        EXPECT_EQ(interpolating.output.mixBuffer[0], 50);
        // The guard sample after 639 is read in place of sample 640.
        interpolating.voice(0).waveBuffer[639] = 0;
        interpolating.voice(0).waveBuffer[640] = -64;
        interpolating.output.voicePositions[0] = 0x27FC000; // 639.75
        interpolating.output.mixVoices(1, 1);
        // 0 + 0.75 × (-64 - 0) = -48. This shows that index 640 of the wave buffer is read, not
        // index 0.
        EXPECT_EQ(interpolating.output.mixBuffer[1], -48);
    }

    TEST(MixingOutput, ConvertsAndClamps)
    {
        struct Case {
            int bits;
            std::int32_t mix;
            std::vector<std::uint8_t> bytes;
        };
        // Sixteen-bit output multiplies by 64, clamps and writes little-endian. 600 × 64 = 38400
        // clamps to 32767 (FF 7F), and -1 × 64 = -64 is C0 FF. Eight-bit output shifts right by 2,
        // clamps to a signed byte and adds 128: 600 >> 2 = 150 clamps to 127, giving 255.
        const Case cases[] = {
            { 16, 600, { 0xFF, 0x7F } }, { 16, -600, { 0x00, 0x80 } }, { 16, 508, { 0x00, 0x7F } }, // 32512
            { 16, -1, { 0xC0, 0xFF } }, // -64
            { 8, 600, { 255 } }, { 8, -600, { 0 } }, { 8, -1, { 127 } }, // -1 >> 2 is -1
            { 8, 3, { 128 } }, { 12, 600, {} }, // other widths convert nothing
        };
        for (const Case& c : cases) {
            OfflineOutput output;
            ASSERT_TRUE(output.configure(8000, c.bits, 1, 1.0f));
            output.mixBuffer.assign(output.mixBuffer.size(), c.mix);
            // The block is sized for 16-bit samples and prefilled with 0xAA, so bytes that a
            // conversion leaves unwritten stay recognisable.
            std::vector<std::uint8_t> block(output.mixBuffer.size() * 2, 0xAA);
            const std::size_t written = output.convertBlock(block);
            // The written count is bytes per sample times the number of samples. For 12 bits
            // nothing is converted, so it must be 0.
            ASSERT_EQ(written, c.bytes.size() * output.mixBuffer.size()) << c.bits << " " << c.mix;
            EXPECT_EQ(
                std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<long>(c.bytes.size())),
                c.bytes)
                << c.bits << " " << c.mix;
        }
    }

    TEST(MixingOutput, SixteenBitConversionAtTheEdgesOfTheRange)
    {
        // The gain is 64: 511 is the last sum that converts unclamped.
        struct Case {
            std::int32_t mix;
            std::int16_t sample;
        };
        // 511 × 64 = 32704 fits. 512 × 64 = 32768 is one past the largest int16 and clamps. The
        // int32 limits show that clamping holds at the extremes too.
        const Case cases[] = {
            { 511, 32704 },
            { 512, 32767 },
            { 513, 32767 },
            { -511, -32704 },
            { -512, -32768 },
            { -513, -32768 },
            { 0, 0 },
            { std::numeric_limits<std::int32_t>::max(), 32767 },
            { std::numeric_limits<std::int32_t>::min(), -32768 },
        };
        OfflineOutput output;
        ASSERT_TRUE(output.configure(8000, 16, 1, 1.0f));
        for (std::size_t i = 0; i < output.mixBuffer.size(); ++i)
            output.mixBuffer[i] = cases[i % std::size(cases)].mix;
        std::vector<std::uint8_t> block(output.mixBuffer.size() * 2);
        ASSERT_EQ(output.convertBlock(block), block.size());
        for (std::size_t i = 0; i < output.mixBuffer.size(); ++i) {
            // This rebuilds the little-endian sample: low byte first, high byte shifted up by 8.
            const auto sample = static_cast<std::int16_t>(block[2 * i] | block[2 * i + 1] << 8);
            EXPECT_EQ(sample, cases[i % std::size(cases)].sample) << output.mixBuffer[i];
        }
    }

    TEST(MixingOutput, OptionsAndBoostSelectors)
    {
        OfflineOutput output;
        ASSERT_TRUE(output.configure(44100, 16, 2, 1.5f));
        // 44100 / 50 = 882 frames per block. Times 2 channels that gives 1764 samples, and at 2
        // bytes each the block is 3528 bytes.
        EXPECT_EQ(output.mixBuffer.size(), 1764u);
        EXPECT_EQ(output.blockBytes(), 3528u);
        float boost = 0;
        int option = 9;
        // Index 0 is the only boost selector and interpolateOption the only option these calls
        // accept. The other indices below return false.
        EXPECT_TRUE(output.getBoost(0, boost));
        EXPECT_EQ(boost, 1.5f);
        EXPECT_TRUE(output.getOption(interpolateOption, option));
        EXPECT_EQ(option, 0);

        // The table is copied so the rejected setters can be shown to leave it, the boost and the
        // interpolate flag as they were.
        const auto table = output.volumeTable;
        EXPECT_FALSE(output.setBoost(1, 3.0f));
        EXPECT_FALSE(output.setOption(2, 1));
        EXPECT_FALSE(output.getOption(0, option));
        EXPECT_FALSE(output.getBoost(1, boost));
        EXPECT_TRUE(output.volumeTable == table);
        EXPECT_EQ(output.boost, 1.5f);
        EXPECT_EQ(output.interpolate, 0);

        // A rate of 0, a channel count of 0 and an infinite boost are each refused.
        EXPECT_FALSE(output.configure(0, 16, 2, 1.0f));
        EXPECT_FALSE(output.configure(44100, 16, 0, 1.0f));
        EXPECT_FALSE(output.setBoost(0, std::numeric_limits<float>::infinity()));
    }

    TEST(MixingOutput, RenderBlockRunsSpeedMultiplierFramesPerFiftieth)
    {
        struct Case {
            int multiplier;
            int frames;
            std::size_t filled; // samples the frames cover
        };
        // A fiftieth of a second is 882 frames, split evenly among the multiplier's frames. 882 /
        // 4 = 220.5, kept as 220, so 4 × 220 × 2 channels = 1760 samples are filled and the last 4
        // stay 0. Multipliers 1 to 3 divide 882 exactly.
        const Case cases[] = { { 1, 2, 1764 }, { 2, 4, 1764 }, { 3, 6, 1764 }, { 4, 8, 1760 } };
        for (const Case& c : cases) {
            ThxSong song = emptySong(64);
            song.speedMultiplier = c.multiplier;
            song.positions[0].track[0] = 1;
            // With speed 1 each frame advances the step, so replayer->step counts the frames
            // played.
            song.tracks[1][0] = { 0, 0, 15, 1 }; // one frame per step: the step counts frames
            auto replayer = startSong(song);
            OfflineOutput output;
            ASSERT_TRUE(output.configure(44100, 16, 2, 1.0f));
            output.attach(replayer.get());
            // The buffer is prefilled with 77, so zeros past the filled part must come from
            // nextBlock clearing it.
            output.mixBuffer.assign(output.mixBuffer.size(), 77);
            const std::vector<std::uint8_t> block = output.nextBlock();
            EXPECT_EQ(block.size(), 3528u);
            EXPECT_EQ(replayer->step, c.frames) << c.multiplier;
            for (std::size_t i = c.filled; i < output.mixBuffer.size(); ++i)
                EXPECT_EQ(output.mixBuffer[i], 0);
        }
    }

    TEST(MixingOutput, NothingIsMixedWithoutAReplayer)
    {
        OfflineOutput output;
        ASSERT_TRUE(output.configure(44100, 8, 2, 1.0f));
        // attach refuses a null replayer. After that, nextBlock returns no bytes, renderBlock is
        // called with no replayer attached, and mixVoices returns 0.
        EXPECT_FALSE(output.attach(nullptr));
        EXPECT_TRUE(output.nextBlock().empty());
        output.renderBlock();
        EXPECT_EQ(output.mixVoices(10, 0), 0u);
    }

} // namespace
} // namespace thx
