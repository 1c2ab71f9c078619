// AppRig: the program's state wired to a fake window system, a fake tray and
// a skin window that counts as created, for the handlers of the app layer.
#pragma once

#include "../skin/FakeWindowSystem.h"

#include "app/AppState.h"
#include "platform/TrayIcon.h"
#include "skin/SkinWindow.h"

#include <gtest/gtest.h>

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

class AppRig : public ::testing::Test {
protected:
    static constexpr int skinWidth = 350;
    static constexpr int skinHeight = 368;

    void SetUp() override
    {
        AppState& state = appState();
        auto system = std::make_unique<RecordingWindowSystem>();
        windowSystem = system.get();
        state.windowSystem = std::move(system);
        auto trayArea = std::make_unique<FakeTray>();
        tray = trayArea.get();
        state.trayArea = std::move(trayArea);
        state.hiddenMode = false;
        state.trayIcon = {};
        state.trayRightClicks = 0;
        state.pointerIsHand = false;
        state.normalPointer = 0;
        state.handPointer = 0;
        state.endProcess = recordProcessEnd;
        endedWith.clear();
        skin.assign(static_cast<std::size_t>(skinWidth * skinHeight * 4), 255);
        window = std::make_unique<skin::SkinWindow>(
            *windowSystem, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        window->windowHandle = skintest::FakeWindowSystem::handle; // as if created
    }

    void TearDown() override
    {
        AppState& state = appState();
        window.reset();
        state.trayArea.reset();
        state.windowSystem.reset();
    }

    AppState& state() { return appState(); }

    RecordingWindowSystem* windowSystem = nullptr;
    FakeTray* tray = nullptr;
    std::vector<std::uint8_t> skin;
    std::unique_ptr<skin::SkinWindow> window;
};

} // namespace app::testing
