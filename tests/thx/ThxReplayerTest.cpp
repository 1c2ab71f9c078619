// The sequencer: sub-song start, step timing, jumps and track commands.
#include "support/TestSongs.h"

#include <gtest/gtest.h>

namespace thx {
namespace {

    using testing::emptySong;
    using testing::plainInstrument;
    using testing::playFrames;
    using testing::startSong;

    // A song whose track 1 plays on voice 0 of every position, with one instrument.
    ThxSong oneVoiceSong(int trackLength = 8, int positionCount = 1)
    {
        // Every position routes track 1 to voice 0 only. The pushed instrument is the one that
        // later tests change through song.instruments[1].
        ThxSong song = emptySong(trackLength, 2, positionCount);
        for (ThxPosition& position : song.positions)
            position.track[0] = 1;
        song.instruments.push_back(plainInstrument());
        return song;
    }

    TEST(ThxReplayer, StartSubSongChecksTheIndexAndResetsTheSequencer)
    {
        ThxSong song = emptySong(4, 2, 3);
        song.subSongStarts = { 2 };
        // Each pass overwrites the same step, so step 0 of track 1 ends with note 13.
        for (int v = 0; v < 4; ++v)
            song.tracks[1][0].note = 10 + v;
        // All four voices play track 1 at position 0, each with its own transpose from 0 to 3.
        song.positions[0].track = { 1, 1, 1, 1 };
        song.positions[0].transpose = { 0, 1, 2, 3 };
        auto replayer = startSong(song);

        // One frame reads step 0. Every voice keeps the raw note 13 in trackNote, and the
        // transpose is stored separately.
        playFrames(*replayer, 1);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(replayer->voices[v].trackNote, 13)
                << "voice " << v << " read step 0 on the first frame";
            EXPECT_EQ(replayer->voices[v].transpose, v);
        }
        // Speed 6 is the starting speed, since the song holds no speed command.
        EXPECT_EQ(replayer->speed, 6);

        const int step = replayer->step;
        const int tick = replayer->tick;
        // Index 2 lies beyond the single listed sub-song. The call fails and leaves step, tick and
        // the voices untouched.
        EXPECT_FALSE(replayer->startSubSong(2));
        EXPECT_EQ(replayer->step, step);
        EXPECT_EQ(replayer->tick, tick);
        EXPECT_EQ(replayer->voices[0].trackNote, 13);

        // Index 1 selects subSongStarts[0], so play restarts at position 2. The call also sets
        // tick to 0 and newPosition to 1, clears track notes and returns voice volumes to 64.
        EXPECT_TRUE(replayer->startSubSong(1));
        EXPECT_EQ(replayer->position, 2);
        EXPECT_EQ(replayer->tick, 0);
        EXPECT_EQ(replayer->newPosition, 1);
        EXPECT_EQ(replayer->voices[0].trackNote, 0);
        EXPECT_EQ(replayer->voices[0].voiceVolume, 64);
    }

    TEST(ThxReplayer, ReplayersShareOneWaveTableBlockUnlessHandedOne)
    {
        ThxReplayer first;
        ThxReplayer second;
        // waveTables stays null until initReplayer, and playFrame plays nothing before then.
        EXPECT_EQ(first.waveTables, nullptr);
        first.playFrame(); // does nothing without tables
        first.initReplayer();
        second.initReplayer();
        first.initReplayer(); // hidden mode entered again: no second block
        // Both replayers point at the same block, and calling initReplayer again does not swap it
        // for a new one.
        EXPECT_EQ(first.waveTables.get(), second.waveTables.get());
        // The triangle, sawtooth and noise bases point into that block at fixed offsets.
        EXPECT_EQ(first.triangleBase, &first.waveTables->samples[202120]);
        EXPECT_EQ(first.sawtoothBase, &first.waveTables->samples[202372]);
        EXPECT_EQ(first.noiseBase, &first.waveTables->samples[206720]);

        auto own = std::make_shared<ThxWaveTables>();
        buildWaveTables(*own);
        // Tables passed in replace the shared block, and the bases are pointed into the new
        // tables.
        second.initReplayer(own);
        EXPECT_EQ(second.waveTables.get(), own.get());
        EXPECT_EQ(second.noiseBase, &own->samples[206720]);
    }

    TEST(ThxReplayer, ASecondLoadLeavesNoVoiceOnTheOldSong)
    {
        ThxSong song = oneVoiceSong();
        // Note 25 with instrument 1 gives voice 0 an instrument pointer within 3 frames.
        song.tracks[1][0] = { 25, 1, 0, 0 };
        auto replayer = startSong(song);
        playFrames(*replayer, 3);
        ASSERT_NE(replayer->voices[0].instrument, nullptr);
        // Loading a new image clears each voice's instrument pointer, so no voice refers to the
        // old song's instruments.
        replayer->loadSong(writeSong(emptySong()).image);
        EXPECT_EQ(replayer->voices[0].instrument, nullptr);
        playFrames(*replayer, 10); // without startSubSong: plays the new song's empty state
        EXPECT_EQ(replayer->voices[0].outVolume, 0);
    }

    TEST(ThxReplayer, SpeedCommandTakesEffectOnItsOwnStep)
    {
        ThxSong song = oneVoiceSong();
        // Command 15 with parameter 3 sets the speed while step 0 is playing. Step 0 therefore
        // lasts 3 frames instead of 6: the step is still 0 after 2 frames and becomes 1 after 3.
        // Step 1 then also lasts 3 frames.
        song.tracks[1][0] = { 0, 0, 15, 3 };
        auto replayer = startSong(song);
        playFrames(*replayer, 2);
        EXPECT_EQ(replayer->step, 0);
        playFrames(*replayer, 1);
        EXPECT_EQ(replayer->step, 1) << "the step with speed 3 lasted 3 frames";
        playFrames(*replayer, 3);
        EXPECT_EQ(replayer->step, 2);
    }

    TEST(ThxReplayer, SpeedZeroHoldsTheSongOnItsStep)
    {
        ThxSong song = oneVoiceSong();
        song.tracks[1][0] = { 0, 0, 15, 0 };
        auto replayer = startSong(song);
        // Speed 0 stops both tick and step from advancing; after 50 frames both are still 0.
        playFrames(*replayer, 50);
        EXPECT_EQ(replayer->step, 0);
        EXPECT_EQ(replayer->tick, 0);
    }

    TEST(ThxReplayer, JumpsToPositionsAndSteps)
    {
        struct Case {
            const char* name;
            int positionCount;
            int restartPosition;
            std::vector<std::pair<int, ThxStep>> voiceSteps; // voice, step 0 of its track
            int expectedPosition;
            int expectedStep;
        };
        // Jump parameters are read as two decimal digits: command 13 with 0x12 jumps to step 12 of
        // the next position. 0x99 gives step 99, past the 64-step track, so step 0 is used.
        // Command 0 with 0x02 on voice 0 supplies the hundreds for command 11 with 0x15 on voice
        // 2, giving position 215. In a 200-position song that position does not exist, and play
        // goes to restart position 7.
        const Case cases[] = {
            { "step jump 0x12", 3, 0, { { 0, { 0, 0, 13, 0x12 } } }, 1, 12 },
            { "step jump 0x99 beyond the track", 3, 0, { { 0, { 0, 0, 13, 0x99 } } }, 1, 0 },
            { "hundreds and tens on two voices", 220, 0,
                { { 0, { 0, 0, 0, 0x02 } }, { 2, { 0, 0, 11, 0x15 } } }, 215, 0 },
            { "jump beyond a shorter song", 200, 7, { { 0, { 0, 0, 0, 0x02 } }, { 2, { 0, 0, 11, 0x15 } } },
                7, 0 },
            { "plain position jump", 10, 0, { { 3, { 0, 0, 11, 0x04 } } }, 4, 0 },
        };
        for (const Case& c : cases) {
            ThxSong song = emptySong(64, 5, c.positionCount);
            song.restartPosition = c.restartPosition;
            for (const auto& [voice, step] : c.voiceSteps) {
                // Voice v plays track v + 1, so each listed step lands on its own voice.
                song.tracks[static_cast<std::size_t>(voice + 1)][0] = step;
                song.positions[0].track[static_cast<std::size_t>(voice)] = voice + 1;
            }
            auto replayer = startSong(song);
            // After six frames at speed 6, step 0 has finished, so its jump has already taken
            // effect.
            playFrames(*replayer, 6);
            EXPECT_EQ(replayer->position, c.expectedPosition) << c.name;
            EXPECT_EQ(replayer->step, c.expectedStep) << c.name;
            EXPECT_EQ(replayer->newPosition, 1) << c.name;
        }
    }

    TEST(ThxReplayer, ContinuesAtTheRestartPositionAndReloadsTracks)
    {
        // Each track has two steps, the song has three positions, and it restarts at position 1.
        ThxSong song = emptySong(2, 3, 3);
        song.restartPosition = 1;
        song.positions[1].track[0] = 1;
        song.positions[2].track[0] = 2;
        song.tracks[1][0].note = 11;
        song.tracks[2][0].note = 22;
        auto replayer = startSong(song);
        // 3 positions × 2 steps × 6 frames completes position 2, so the song is back at restart
        // position 1.
        playFrames(*replayer, 3 * 2 * 6); // positions 0, 1, 2
        EXPECT_EQ(replayer->position, 1);
        EXPECT_EQ(replayer->voices[0].nextTrack, 0) << "the last position is followed by position 0";
        playFrames(*replayer, 1);
        // The next frame reads position 1. Voice 0 takes track 1 with note 11 and looks ahead to
        // track 2 of position 2.
        EXPECT_EQ(replayer->voices[0].track, 1);
        EXPECT_EQ(replayer->voices[0].nextTrack, 2);
        EXPECT_EQ(replayer->voices[0].trackNote, 11);
    }

    TEST(ThxReplayer, VolumeCommands)
    {
        struct Case {
            const char* name;
            ThxStep step;
            int startNoteVolume;
            int noteVolume;
            int voiceVolumeHere;
            int voiceVolumeElsewhere;
        };
        // Command 12 chooses its target by the parameter's range. 40 sets the note volume, 96 sets
        // every voice's volume to 16, and 170 sets only this voice's volume to 10; 70 and 230
        // change nothing. Command 14 with A or B in the high nibble raises or lowers the note
        // volume by the low nibble, held within 0 to 64: 60 + 8 stops at 64, 5 - 8 stops at 0, and
        // 60 - 3 gives 57.
        const Case cases[] = {
            { "12 with 40 sets the note volume", { 0, 0, 12, 40 }, 60, 40, 64, 64 },
            { "12 with 96 sets every voice volume", { 0, 0, 12, 96 }, 60, 60, 16, 16 },
            { "12 with 70 does nothing", { 0, 0, 12, 70 }, 60, 60, 64, 64 },
            { "12 with 170 sets this voice's volume", { 0, 0, 12, 170 }, 60, 60, 10, 64 },
            { "12 with 230 does nothing", { 0, 0, 12, 230 }, 60, 60, 64, 64 },
            { "14 A8 stops at 64", { 0, 0, 14, 0xA8 }, 60, 64, 64, 64 },
            { "14 B8 stops at 0", { 0, 0, 14, 0xB8 }, 5, 0, 64, 64 },
            { "14 B3 lowers", { 0, 0, 14, 0xB3 }, 60, 57, 64, 64 },
        };
        for (const Case& c : cases) {
            ThxSong song = oneVoiceSong();
            song.tracks[1][1] = c.step;
            // Instrument 1's volume becomes the note volume when step 0 starts the note.
            song.instruments[1].volume = c.startNoteVolume;
            song.tracks[1][0] = { 1, 1, 0, 0 };
            auto replayer = startSong(song);
            // Seven frames cover the six frames of step 0 at speed 6 plus the first frame of step
            // 1, where the command acts.
            playFrames(*replayer, 7);
            EXPECT_EQ(replayer->voices[0].noteVolume, c.noteVolume) << c.name;
            EXPECT_EQ(replayer->voices[0].voiceVolume, c.voiceVolumeHere) << c.name;
            // Voice 2 shows whether the command reached voices other than the one that played it.
            EXPECT_EQ(replayer->voices[2].voiceVolume, c.voiceVolumeElsewhere) << c.name;
        }
    }

    TEST(ThxReplayer, NoteDelayStartsTheNoteLater)
    {
        struct Case {
            const char* name;
            int parameter;
            int startFrame; // frame of the step on which the note starts
        };
        // Command 14 with D in the high nibble delays the note by the low nibble, counted in
        // frames. A delay that is not below the speed of 6 starts the note on the step's first
        // frame.
        const Case cases[] = {
            { "delay 3 at speed 6", 0xD3, 3 },
            { "delay 0 plays at once", 0xD0, 0 },
            { "delay 6 is not less than the speed: plays at once", 0xD6, 0 },
            { "delay 5, the last frame", 0xD5, 5 },
        };
        for (const Case& c : cases) {
            ThxSong song = oneVoiceSong();
            song.tracks[1][0] = { 25, 1, 14, c.parameter };
            auto replayer = startSong(song);
            for (int frame = 0; frame < 6; ++frame) {
                replayer->playFrame();
                const bool started = frame >= c.startFrame;
                EXPECT_EQ(replayer->voices[0].trackNote, started ? 25 : 0) << c.name << " frame " << frame;
                EXPECT_EQ(replayer->voices[0].instrument != nullptr, started) << c.name << " frame " << frame;
                // Until the delay runs out, the voice has no note, no instrument and period 0.
                EXPECT_EQ(replayer->voices[0].outPeriod, started ? 906 : 0) << c.name << " frame " << frame;
            }
        }
    }

    TEST(ThxReplayer, PortamentoCommands)
    {
        struct Case {
            const char* name;
            ThxStep second;
            int framesIntoSecondStep;
            int periodOffset;
            int outPeriod;
        };
        // Step 0 starts track note 25; without a play-list note the voice plays
        // table entry 24 (period 906). Step 1 applies the command. Tone portamento
        // measures its distance between the table entries of the two track notes
        // (856 for note 25, 428 for note 37).
        const Case cases[] = {
            { "portamento up 10 for 3 frames", { 0, 0, 1, 10 }, 3, -30, 876 },
            { "portamento down 7 for 2 frames", { 0, 0, 2, 7 }, 2, 14, 920 },
            { "tone portamento to note 37 reaches its target", { 37, 0, 3, 200 }, 6, -428, 478 },
            { "tone portamento moves by its speed", { 37, 0, 3, 100 }, 2, -200, 706 },
            { "fine slide up sets the offset", { 0, 0, 14, 0x13 }, 1, -3, 903 },
            { "fine slide down sets the offset", { 0, 0, 14, 0x25 }, 1, 5, 911 },
            { "tone portamento with note 63 uses the last period", { 63, 0, 3, 255 }, 6, -743, 163 },
        };
        for (const Case& c : cases) {
            ThxSong song = oneVoiceSong();
            song.tracks[1][0] = { 25, 1, 0, 0 };
            song.tracks[1][1] = c.second;
            auto replayer = startSong(song);
            // Counted past step 0's six frames: up 10 × 3 frames gives 906 - 30 = 876, and down 7
            // × 2 gives 920. Speed 200 covers the 856 - 428 = 428 distance within 6 frames, giving
            // 478; speed 100 moves 200 in 2 frames, giving 706. Each fine slide sets the offset
            // once, to -3 or +5. Note 63 targets period 113, so the distance is 856 - 113 = 743
            // and the period ends at 163.
            playFrames(*replayer, 6 + c.framesIntoSecondStep);
            EXPECT_EQ(replayer->voices[0].periodOffset, c.periodOffset) << c.name;
            EXPECT_EQ(replayer->voices[0].outPeriod, c.outPeriod) << c.name;
            // Portamento changes only periodOffset and the output period, never the stored track
            // note.
            EXPECT_EQ(replayer->voices[0].trackNote, 25) << c.name << ": the track note stays";
        }
    }

    TEST(ThxReplayer, GuardsValuesTheLoaderAccepts)
    {
        // Each song holds a value the replayer must not trust. Played for many
        // frames (AddressSanitizer watches every read), the output stays in range.
        struct Case {
            const char* name;
            // A lambda with no captures converts to this function pointer, so each case carries
            // its own change to the song.
            void (*spoil)(ThxSong&);
        };
        const Case cases[] = {
            { "track above the last track",
                [](ThxSong& s) {
                    s.positions[0].track = { 200, 9, 255, 1 };
                } },
            { "instrument beyond the list",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 20, 63, 0, 0 };
                } },
            { "restart beyond the positions", [](ThxSong& s) { s.restartPosition = 500; } },
            { "sub-song start beyond the positions", [](ThxSong& s) { s.subSongStarts = { 4000 }; } },
            { "no positions", [](ThxSong& s) { s.positions.clear(); } },
            { "tracks of no steps", [](ThxSong& s) { s.tracks.assign(2, {}); } },
            { "zero envelope frames",
                [](ThxSong& s) {
                    s.instruments[1].attackFrames = 0;
                    s.instruments[1].decayFrames = 0;
                    s.instruments[1].releaseFrames = 0;
                } },
            { "volumes of 255",
                [](ThxSong& s) {
                    s.instruments[1].volume = 255;
                    s.instruments[1].attackVolume = 255;
                    s.instruments[1].decayVolume = 255;
                } },
            { "wave length 7",
                [](ThxSong& s) {
                    s.instruments[1].waveLength = 7;
                    s.instruments[1].playList = { { 0, 0, 3, 3, 4, 255, 0x11 } };
                } },
            { "filter limits beyond the sets",
                [](ThxSong& s) {
                    s.instruments[1].filterLower = 127;
                    s.instruments[1].filterUpper = 63;
                    s.instruments[1].filterSpeed = 0;
                    s.instruments[1].playList = { { 0, 0, 2, 4, 0, 0x10, 0 } };
                } },
            { "filter sweep with equal limits",
                [](ThxSong& s) {
                    s.instruments[1].filterLower = 60;
                    s.instruments[1].filterUpper = 60;
                    s.instruments[1].filterSpeed = 0;
                    s.instruments[1].playList = { { 0, 0, 1, 4, 0, 0x10, 0 } };
                } },
            { "play-list filter 200",
                [](ThxSong& s) {
                    s.instruments[1].playList = { { 0, 0, 4, 0, 0, 200, 0 } };
                } },
            { "play-list waveforms 5 to 7",
                [](ThxSong& s) {
                    s.instruments[1].playList
                        = { { 1, 0, 5, 0, 0, 0, 0 }, { 2, 0, 6, 0, 0, 0, 0 }, { 3, 0, 7, 0, 0, 0, 0 } };
                } },
            { "square beyond 64",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 20, 1, 9, 255 };
                    s.instruments[1].waveLength = 5;
                    s.instruments[1].squareLower = 255;
                    s.instruments[1].squareUpper = 255;
                    s.instruments[1].squareSpeed = 1;
                    s.instruments[1].playList = { { 0, 0, 3, 4, 0, 0x01, 0 } };
                } },
            { "hard cut at speed 0",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 20, 1, 15, 0 };
                    s.tracks[1][1] = { 20, 1, 0, 0 };
                    s.instruments[1].hardCutFrames = 7;
                    s.instruments[1].hardCutRelease = 1;
                } },
            { "note cut on the instrument's own step",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 20, 1, 14, 0xC1 };
                    s.instruments[1].hardCutRelease = 1;
                } },
            { "position jumps on every frame at speed 0",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 0, 0, 15, 0 };
                    s.positions[0].track = { 1, 2, 2, 2 };
                    s.tracks[2][0] = { 0, 0, 11, 0x99 };
                } },
            { "long portamento",
                [](ThxSong& s) {
                    s.tracks[1][0] = { 60, 1, 2, 255 };
                } },
            { "noise with a huge play-list jump",
                [](ThxSong& s) {
                    s.instruments[1].playList = { { 0, 0, 4, 5, 7, 250, 0 } };
                } },
        };
        for (const Case& c : cases) {
            // In the base song, position 0 plays track 1 on all four voices and position 1 plays
            // it on voices 0 and 2. Step 0 plays note 20 with instrument 1, and step 2 gives
            // instrument 1 again with no note.
            ThxSong song = emptySong(4, 3, 2);
            song.positions[0].track = { 1, 1, 1, 1 };
            song.positions[1].track = { 1, 0, 1, 0 };
            song.tracks[1][0] = { 20, 1, 0, 0 };
            song.tracks[1][2] = { 0, 1, 0, 0 };
            song.instruments.push_back(plainInstrument(3));
            // The change is applied last, so it can overwrite any part of the base song, including
            // clearing its positions or tracks.
            c.spoil(song);
            auto replayer = startSong(song);
            // An index equal to the number of listed sub-songs picks the last one, which is
            // position 4000 in that case. When no sub-songs are listed, the index is 0.
            replayer->startSubSong(static_cast<int>(song.subSongStarts.size()));
            // 600 frames give jumps, envelopes, slides and play-lists time to run to their limits.
            for (int frame = 0; frame < 600; ++frame) {
                replayer->playFrame();
                for (int v = 0; v < 4; ++v) {
                    const ThxVoice& voice = replayer->voices[v];
                    ASSERT_GE(voice.outVolume, 0) << c.name;
                    ASSERT_LE(voice.outVolume, 64) << c.name;
                    // Each frame's period must be either 0 or within 113 to 3424.
                    ASSERT_TRUE(voice.outPeriod == 0 || (voice.outPeriod >= 113 && voice.outPeriod <= 3424))
                        << c.name;
                    // filterPosition stays within 1 to 63 while an instrument is set, and may be 0
                    // when none is.
                    ASSERT_GE(voice.filterPosition, voice.instrument ? 1 : 0) << c.name;
                    ASSERT_LE(voice.filterPosition, 63) << c.name;
                    const int source = replayer->waveSourceOffset(v);
                    // waveSourceOffset must be -1000, a value from -4 to -1, or the start of a
                    // 640-byte window that fits inside waves::blockBytes.
                    ASSERT_TRUE(source == -1000 || (source >= -4 && source < 0)
                        || (source >= 0 && source + 640 <= static_cast<int>(waves::blockBytes)))
                        << c.name;
                }
            }
        }
    }

} // namespace
} // namespace thx
