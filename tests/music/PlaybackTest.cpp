// Playback control: the exact library calls of each operation.
#include "PlaybackFixture.h"

#include <gtest/gtest.h>

namespace music {
namespace {
    using musictest::MockPlaybackHost;
    using musictest::MockSoundLibrary;
    using testing::_;
    using testing::InSequence;
    using testing::NiceMock;
    using testing::NotNull;
    using testing::Return;
    using testing::StrictMock;

    constexpr std::uint32_t stereoFlags = 6;
    constexpr std::uint32_t monoFlags = 70;

    // The expected load length is the size of that row's bytes on the test disk.
    std::uint32_t entrySize(int row)
    {
        return static_cast<std::uint32_t>(musictest::tuneBytes(row).size());
    }

    // Expects the load of `row` with `flags`, checking that the entry's bytes are handed over.
    void expectLoad(MockSoundLibrary& library, int row, std::uint32_t flags, HMUSIC handle)
    {
        // The expected arguments are memory mode 1, non-null data, offset 0, the entry's size and
        // `flags`. The action then checks the bytes themselves before returning the handle.
        EXPECT_CALL(library, BASS_MusicLoad(1, NotNull(), 0, entrySize(row), flags))
            .WillOnce(
                [row, handle](int, const void* data, std::uint32_t, std::uint32_t length, std::uint32_t) {
                    const auto* bytes = static_cast<const std::uint8_t*>(data);
                    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + length), musictest::tuneBytes(row));
                    return handle;
                });
    }

    // Called inside an InSequence scope, these three calls are also expected in this order.
    void expectPlay(MockSoundLibrary& library, HMUSIC handle, std::uint32_t flags)
    {
        EXPECT_CALL(library, BASS_Start());
        EXPECT_CALL(library, BASS_MusicSetPanSep(handle, 35));
        EXPECT_CALL(library, BASS_MusicPlayEx(handle, 0, flags, 1));
    }

    class PlaybackCalls : public musictest::PlaybackFixture {
    protected:
        void SetUp() override
        {
            PlaybackFixture::SetUp();
            ON_CALL(host, hiddenMode()).WillByDefault(Return(false));
            ON_CALL(host, trayIconFilled()).WillByDefault(Return(true));
            // A fixed window handle lets the tests check the exact value passed on to BASS_Init.
            ON_CALL(host, windowHandle(_)).WillByDefault(Return(WindowHandle { 0x1234 }));
        }
        // A tune held and playing at `row`.
        void holdTune(int row, HMUSIC handle)
        {
            // Sets the state as if a tune were held and playing, without making any library calls.
            state.bassInitialised = true;
            state.moduleLoaded = true;
            state.moduleHandle = handle;
            state.tuneIndex = row;
        }

        // One next or previous from `from`: the held tune goes, `loadedRow`'s
        // entry of the built-in table loads and plays with `flags`.
        struct Step {
            int from;
            bool next;
            int to;
            std::uint32_t flags;
            int loadedRow;
        };
        void step(const Step& test)
        {
            SCOPED_TRACE(testing::Message() << test.from << (test.next ? " next" : " previous"));
            // Holds handle 9. The step must stop twice, free 9, load the expected row under handle
            // 10, then play 10.
            holdTune(test.from, 9);
            {
                InSequence order;
                EXPECT_CALL(library, BASS_Stop());
                EXPECT_CALL(library, BASS_Stop());
                EXPECT_CALL(library, BASS_MusicFree(9));
                expectLoad(library, test.loadedRow, test.flags, 10);
                expectPlay(library, 10, test.flags);
            }
            if (test.next)
                playback.nextTune();
            else
                playback.previousTune();
            EXPECT_EQ(state.tuneIndex, test.to);
            EXPECT_EQ(state.moduleHandle, 10u);
            EXPECT_TRUE(state.moduleLoaded);
            // Checks and clears this step's expectations, so the next step starts with none.
            testing::Mock::VerifyAndClearExpectations(&library);
        }

        // StrictMock: any library call that was not expected fails the test.
        StrictMock<MockSoundLibrary> library;
        // NiceMock: host queries beyond the defaults set in SetUp are allowed without warnings.
        NiceMock<MockPlaybackHost> host;
        Playback playback { state, archive, host, library };
    };

    TEST_F(PlaybackCalls, FirstPlayFillsTheTrayInitialisesAndStartsRowZero)
    {
        openDisk();
        // The index is 7, yet the first play is expected to load row 0.
        state.tuneIndex = 7;
        int windowObject = 0;
        // The first call reports the tray icon as not filled, so it is filled exactly once across
        // both plays.
        EXPECT_CALL(host, trayIconFilled()).WillOnce(Return(false)).WillRepeatedly(Return(true));
        EXPECT_CALL(host, fillTrayIcon(&windowObject)).Times(1);
        {
            InSequence order;
            // BASS_Init gets the window handle that the host returned for the window object.
            EXPECT_CALL(library, BASS_Init(-1, 44100, 16, WindowHandle { 0x1234 })).WillOnce(Return(1));
            expectLoad(library, 0, stereoFlags, 5);
            expectPlay(library, 5, stereoFlags);
            // The second play leaves the tray record alone and restarts the held tune.
            expectPlay(library, 5, stereoFlags);
        }
        playback.playTune(&windowObject);
        EXPECT_TRUE(state.bassInitialised);
        EXPECT_TRUE(state.tuneTableFilled);
        EXPECT_TRUE(state.moduleLoaded);
        EXPECT_EQ(state.moduleHandle, 5u);
        EXPECT_EQ(state.tuneIndex, 0);
        EXPECT_EQ(state.bassWindow, WindowHandle { 0x1234 });
        // The second play expects only Start, pan separation and play; there is no second Init or
        // load.
        playback.playTune(&windowObject);
        EXPECT_TRUE(boxes.empty());
    }

    // Row 0 is what the first play loads, whatever the index says; once the
    // library is initialised, or without the entry, nothing is expected.
    TEST_F(PlaybackCalls, ExpectsRowZeroBeforeTheFirstPlayOnly)
    {
        openDisk();
        state.tuneIndex = 7;
        // Row 0's bytes with the stereo flags, even though tuneIndex is 7.
        EXPECT_CALL(library, expectMusicLoad(musictest::tuneBytes(0), stereoFlags));
        playback.expectFirstTune();
        testing::Mock::VerifyAndClearExpectations(&library);

        state.bassInitialised = true;
        // The library is already initialised, so no expectMusicLoad is made; StrictMock would fail
        // any call.
        playback.expectFirstTune();

        openDisk({ 0 });
        state.bassInitialised = false;
        // Row 0 is missing from the disk, so no call and no box are made.
        playback.expectFirstTune();
        EXPECT_TRUE(boxes.empty()) << "a missing entry is the load's to report";
    }

    TEST_F(PlaybackCalls, NextAndPreviousStepAroundTheTable)
    {
        // Covers wrapping at both ends, and rows 5 and 24, which expect monoFlags, next to their
        // stereo neighbours.
        const Step steps[] = {
            { 34, true, 0, stereoFlags, 0 },
            { 0, false, 34, stereoFlags, 34 },
            { 10, true, 11, stereoFlags, 11 },
            { 4, true, 5, monoFlags, 5 },
            { 6, false, 5, monoFlags, 5 },
            { 23, true, 24, monoFlags, 24 },
            { 25, false, 24, monoFlags, 24 },
            { 24, true, 25, stereoFlags, 25 },
        };
        openDisk();
        for (const Step& test : steps)
            step(test);
    }

    // A disk's own table: the index wraps at its count, rows load their own
    // entries and flags. Rows 3, 5 (mono) and 7 of the built-in table stand in.
    TEST_F(PlaybackCalls, NextAndPreviousWrapAtADisksOwnCount)
    {
        // The index wraps at three rows, but each one loads the built-in row it was copied from,
        // with that row's flags.
        const TuneEntry rows[] = { tuneTable()[3], tuneTable()[5], tuneTable()[7] };
        // `state.tunes` refers to the local array, which lives until the end of the test.
        state.tunes = rows;
        const Step steps[] = {
            { 2, true, 0, stereoFlags, 3 },
            { 0, false, 2, stereoFlags, 7 },
            { 0, true, 1, monoFlags, 5 },
            { 2, false, 1, monoFlags, 5 },
        };
        openDisk();
        for (const Step& test : steps)
            step(test);
    }

    TEST_F(PlaybackCalls, StopKeepsTheModuleAndPlayRestartsIt)
    {
        openDisk();
        holdTune(3, 4);
        {
            InSequence order;
            // Stop makes a single Stop call and frees nothing, so the following play restarts
            // handle 4 without loading.
            EXPECT_CALL(library, BASS_Stop());
            expectPlay(library, 4, stereoFlags);
        }
        playback.stopTune();
        EXPECT_TRUE(state.moduleLoaded);
        playback.playTune(nullptr);
        EXPECT_EQ(state.tuneIndex, 3);
    }

    TEST_F(PlaybackCalls, FailedInitialisationIsShownOnceAndNeverRetried)
    {
        openDisk();
        {
            InSequence order;
            EXPECT_CALL(library, BASS_Init(_, _, _, _)).WillOnce(Return(0));
            EXPECT_CALL(library, BASS_MusicLoad(_, _, _, _, _)).WillOnce(Return(0));
            // Even after the failed Init and the failed load, the play calls go ahead on handle 0.
            expectPlay(library, 0, stereoFlags);
            // The second play retries neither Init nor the load.
            expectPlay(library, 0, stereoFlags);
        }
        playback.playTune(nullptr);
        playback.playTune(nullptr);
        const musictest::MessageBoxes expected = {
            { "failed init bass", "error2" },
            { "VAFAAN", "tunes/glacier_dawn.xm" },
        };
        EXPECT_EQ(boxes, expected);
        // The flag stays set after a failed BASS_Init, and this is what prevents a retry.
        EXPECT_TRUE(state.bassInitialised);
    }

    TEST_F(PlaybackCalls, MissingEntryGivesOneBoxAndTheNextTunePlays)
    {
        openDisk({ 3 });
        holdTune(2, 8);
        {
            InSequence order;
            // Row 3 is not on the disk: nothing is handed to the library.
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_MusicFree(8));
            // Nothing is loaded for the missing row, so handle 0 is played.
            expectPlay(library, 0, stereoFlags);
            // The failed load still counts as held; the calls on handle 0 go on as usual.
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_Stop());
            // Handle 0 counts as held, so the next step frees it.
            EXPECT_CALL(library, BASS_MusicFree(0));
            expectLoad(library, 4, stereoFlags, 12);
            expectPlay(library, 12, stereoFlags);
        }
        playback.nextTune();
        EXPECT_EQ(state.moduleHandle, 0u);
        EXPECT_TRUE(state.moduleLoaded);
        const musictest::MessageBoxes expected = { { "VAFAAN", "tunes/slow_orbit.xm" } };
        EXPECT_EQ(boxes, expected);
        playback.nextTune();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(state.moduleHandle, 12u);
    }

    TEST_F(PlaybackCalls, RefusedModuleGivesTheSameBox)
    {
        openDisk();
        holdTune(17, 8);
        {
            InSequence order;
            // Same as the two separate Stop expectations in the other tests.
            EXPECT_CALL(library, BASS_Stop()).Times(2);
            EXPECT_CALL(library, BASS_MusicFree(8));
            EXPECT_CALL(library, BASS_MusicLoad(1, NotNull(), 0, entrySize(18), stereoFlags))
                .WillOnce(Return(0));
            expectPlay(library, 0, stereoFlags);
        }
        playback.nextTune();
        const musictest::MessageBoxes expected = { { "VAFAAN", "tunes/ice_machine.s3m" } };
        EXPECT_EQ(boxes, expected);
    }

    TEST_F(PlaybackCalls, FreeOnlyWhenHeld)
    {
        openDisk();
        // With nothing held, the StrictMock library must see no calls at all.
        playback.freeTune(); // nothing held: no calls
        holdTune(0, 3);
        {
            InSequence order;
            EXPECT_CALL(library, BASS_Stop());
            EXPECT_CALL(library, BASS_MusicFree(3));
        }
        playback.freeTune();
        EXPECT_FALSE(state.moduleLoaded);
        // A second free after the first one makes no calls.
        playback.freeTune();
    }

    TEST_F(PlaybackCalls, EveryButtonLeavesHiddenModeBeforeTouchingTheLibrary)
    {
        openDisk();
        struct Case {
            bool hidden;
            bool thxPlaying;
        };
        const Case cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };
        using Operation = void (*)(Playback&);
        const Operation operations[] = {
            [](Playback& target) { target.playTune(nullptr); },
            [](Playback& target) { target.stopTune(); },
            [](Playback& target) { target.nextTune(); },
            [](Playback& target) { target.previousTune(); },
        };
        // The NiceMock library accepts the other calls. Stop and Start are placed in the sequence
        // so that any of them must come after the host's hidden-mode calls.
        NiceMock<MockSoundLibrary> quietLibrary;
        StrictMock<MockPlaybackHost> strictHost;
        Playback hostPlayback { state, archive, strictHost, quietLibrary };
        for (const Case& test : cases) {
            for (std::size_t index = 0; index < std::size(operations); ++index) {
                SCOPED_TRACE(testing::Message()
                    << "operation " << index << " hidden " << test.hidden << " thx " << test.thxPlaying);
                // Resets the held tune before each operation.
                holdTune(1, 2);
                {
                    InSequence order;
                    EXPECT_CALL(strictHost, hiddenMode()).WillOnce(Return(test.hidden));
                    if (test.hidden) {
                        EXPECT_CALL(strictHost, clearHiddenMode());
                        EXPECT_CALL(strictHost, thxPlaying()).WillOnce(Return(test.thxPlaying));
                        if (test.thxPlaying)
                            EXPECT_CALL(strictHost, stopHiddenTune());
                    }
                    EXPECT_CALL(quietLibrary, BASS_Stop()).Times(testing::AnyNumber());
                    EXPECT_CALL(quietLibrary, BASS_Start()).Times(testing::AnyNumber());
                }
                if (index == 0) {
                    // Only play asks for the tray state and the window handle; these expectations
                    // sit outside the sequence, so their order is free.
                    EXPECT_CALL(strictHost, trayIconFilled()).WillOnce(Return(true));
                    EXPECT_CALL(strictHost, windowHandle(_)).WillOnce(Return(WindowHandle { 1 }));
                }
                operations[index](hostPlayback);
                // Clears both mocks so each case starts with no leftover expectations.
                testing::Mock::VerifyAndClearExpectations(&strictHost);
                testing::Mock::VerifyAndClearExpectations(&quietLibrary);
            }
        }
    }

} // namespace
} // namespace music
