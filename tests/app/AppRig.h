// AppRig: a state of the test's own wired to a fake window system, a fake tray
// and a skin window that counts as created, for the handlers of the app layer.
#pragma once

#include "support/FakeWindowSystem.h"

#include "app/AppState.h"
#include "music/SoundLibraryOpenMpt.h"
#include "platform/TrayIcon.h"
#include "skin/SkinWindow.h"
#include "thx/HiddenTune.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace app::testing {

class RecordingWindowSystem : public skintest::FakeWindowSystem {
public:
    platform::CursorHandle createCursor(const platform::CursorImage& image) override
    {
        cursorsMade.push_back(image);
        return static_cast<platform::CursorHandle>(cursorsMade.size());
    }
    void setCursor(platform::CursorHandle cursor) override { cursorsSet.push_back(cursor); }

    std::vector<platform::CursorImage> cursorsMade;
    std::vector<platform::CursorHandle> cursorsSet;
};

class FakeTray : public platform::TrayIcon {
public:
    bool add(const platform::IconImage& icon, std::string_view tip) override
    {
        log.push_back("add");
        tips.emplace_back(tip);
        iconWidth = icon.width;
        return true;
    }
    bool remove() override
    {
        log.push_back("remove");
        return true;
    }

    std::vector<std::string> log;
    std::vector<std::string> tips;
    int iconWidth = 0;
};

inline std::vector<int> endedWith;
inline void recordProcessEnd(int status)
{
    endedWith.push_back(status);
}

// One program's state with fakes for everything outside it. The program never
// releases its pictures; a test's state gives them back when it goes.
class TestApp {
public:
    static constexpr int skinWidth = 350;
    static constexpr int skinHeight = 368;

    TestApp()
    {
        auto system = std::make_unique<RecordingWindowSystem>();
        windowSystem = system.get();
        state.windowSystem = std::move(system);
        auto trayArea = std::make_unique<FakeTray>();
        tray = trayArea.get();
        state.trayArea = std::move(trayArea);
        state.endProcess = recordProcessEnd;
        endedWith.clear();
        state.window = std::make_unique<skin::SkinWindow>(
            *windowSystem, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        window = state.window.get();
        window->windowHandle = skintest::FakeWindowSystem::handle; // as if created
    }

    ~TestApp()
    {
        std::set<resources::Pixmap> pictures;
        for (const resources::ImageSet& set : state.buttonImages)
            pictures.insert({ set.normal, set.pressed, set.hover });
        for (const visuals::LevelMeter* meter : { &state.visuals.rightMeter, &state.visuals.leftMeter })
            pictures.insert(meter->pictures.begin(), meter->pictures.end());
        const visuals::InfoPanel& panel = state.visuals.panel;
        pictures.insert(panel.figureFrames.begin(), panel.figureFrames.end());
        pictures.insert({ panel.stripPixmap, panel.backPicture, panel.backPanelPixmap });
        for (resources::Pixmap pixmap : pictures)
            resources::freePixmap(pixmap);
    }

    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    // The state's chip tune, on synthesiser objects of the test's own, and its
    // sound library (never initialised: its calls do nothing).
    thx::ThxReplayer replayer;
    thx::WaveOutStream stream;
    thx::HiddenTune hiddenTune { replayer, stream };
    music::SoundLibraryOpenMpt library;
    // Opaque white, 350 × 368; outlives the window that borrows it.
    std::vector<std::uint8_t> skin = std::vector<std::uint8_t>(skinWidth * skinHeight * 4, 255);
    AppState state { hiddenTune, library };

    RecordingWindowSystem* windowSystem = nullptr;
    FakeTray* tray = nullptr;
    skin::SkinWindow* window = nullptr; // the state's
};

class AppRig : public ::testing::Test {
protected:
    AppState& state() { return app.state; }

    TestApp app;
    RecordingWindowSystem*& windowSystem = app.windowSystem;
    FakeTray*& tray = app.tray;
    skin::SkinWindow*& window = app.window;
    std::vector<std::uint8_t>& skin = app.skin;
};

} // namespace app::testing
