// Mocks of the library calls and of the program around playback, and a fixture
// with a disk of the 35 tunes and a message box recorder.
#pragma once

#include "music/Playback.h"
#include "resources/DataArchive.h"
#include "support/TestModules.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace musictest {

// Each SoundLibrary entry point is mocked, expectMusicLoad included, so tests can expect the exact
// library calls and their order.
class MockSoundLibrary : public music::SoundLibrary {
public:
    MOCK_METHOD(int, BASS_Init, (int, std::uint32_t, std::uint32_t, music::WindowHandle), (override));
    MOCK_METHOD(void, BASS_Free, (), (override));
    MOCK_METHOD(music::HMUSIC, BASS_MusicLoad,
        (int, const void*, std::uint32_t, std::uint32_t, std::uint32_t), (override));
    MOCK_METHOD(int, BASS_Start, (), (override));
    MOCK_METHOD(int, BASS_Stop, (), (override));
    MOCK_METHOD(int, BASS_MusicSetPanSep, (music::HMUSIC, std::uint32_t), (override));
    MOCK_METHOD(int, BASS_MusicPlayEx, (music::HMUSIC, std::uint32_t, std::uint32_t, int), (override));
    MOCK_METHOD(void, BASS_MusicFree, (music::HMUSIC), (override));
    MOCK_METHOD(std::uint32_t, BASS_ChannelGetLevel, (std::uint32_t), (override));
    MOCK_METHOD(std::uint32_t, BASS_ChannelIsActive, (std::uint32_t), (override));
    MOCK_METHOD(double, moduleLengthSeconds, (music::HMUSIC), (override));
    MOCK_METHOD(void, expectMusicLoad, (std::vector<std::uint8_t>, std::uint32_t), (override));
};

// Stands in for the program around playback: hidden mode, the hidden tune, the tray icon and the
// window handle.
class MockPlaybackHost : public music::PlaybackHost {
public:
    MOCK_METHOD(bool, hiddenMode, (), (const, override));
    MOCK_METHOD(void, clearHiddenMode, (), (override));
    MOCK_METHOD(bool, thxPlaying, (), (const, override));
    MOCK_METHOD(void, stopHiddenTune, (), (override));
    MOCK_METHOD(bool, trayIconFilled, (), (const, override));
    MOCK_METHOD(void, fillTrayIcon, (void*), (override));
    MOCK_METHOD(music::WindowHandle, windowHandle, (void*), (const, override));
};

using MessageBoxes = std::vector<std::pair<std::string, std::string>>; // text, caption

// Opens a disk of the tunes (without `missingRows`) and records message boxes.
class PlaybackFixture : public testing::Test {
protected:
    // With the default empty set, every tune entry is on the disk.
    void openDisk(const std::set<int>& missingRows = {});
    void SetUp() override;
    void TearDown() override;

    // The archive, state and box list are shared with the Playback objects that the tests build
    // from them.
    resources::DataArchive archive;
    music::PlaybackState state;
    // Filled by the presenter that SetUp installs, one text and caption pair for each box shown.
    MessageBoxes boxes;
};

} // namespace musictest
