// The tray record, minimising into the tray and the clicks on the icon that
// bring the window back, in normal or in hidden mode.
#include "AppRig.h"

#include "app/ProgramArt.h"
#include "app/TrayIconHandlers.h"

#include <cstring>

namespace app::testing {
namespace {

    using TrayIconTest = AppRig;

    // The button-release messages that the icon's handler responds to.
    constexpr std::uint32_t leftUp = 514;
    constexpr std::uint32_t rightUp = 517;

    TEST_F(TrayIconTest, FillingSetsEveryFieldButTheTip)
    {
        // The tip stays empty here; minimiseToTray fills it in.
        fillTrayIcon(state(), *window);
        const NOTIFYICONDATAA& record = state().trayIcon;
        EXPECT_EQ(record.cbSize, 88u);
        EXPECT_EQ(record.hWnd, skintest::FakeWindowSystem::handle);
        EXPECT_EQ(record.uID, 0u);
        EXPECT_EQ(record.uFlags, 7u);
        EXPECT_EQ(record.uCallbackMessage, 1025u);
        // The handle is the icon resource id 101, the one loadIconResource knows.
        EXPECT_EQ(record.hIcon, 101u);
        EXPECT_EQ(record.szTip[0], 0);
    }

    TEST_F(TrayIconTest, EveryMinimiseAddsTheIconWithTheSameTipAndHidesTheWindow)
    {
        fillTrayIcon(state(), *window);
        // Each round minimises and then left-clicks back, so the icon is added and removed twice.
        for (int round = 0; round < 2; ++round) {
            minimiseToTray(&state(), 0);
            onTrayIconMessage(&state(), *window, leftUp);
        }
        EXPECT_EQ(tray->log, (std::vector<std::string> { "add", "remove", "add", "remove" }));
        const std::string tip = "\xB4Quibex zevuruvo#2";
        // Every add carries the same tip.
        EXPECT_EQ(tray->tips, (std::vector<std::string> { tip, tip }));
        EXPECT_EQ(tray->iconWidth, 32);
        // The record keeps the tip with its terminating zero: 18 characters and a zero make 19
        // bytes.
        EXPECT_EQ(std::memcmp(state().trayIcon.szTip, "\xB4Quibex zevuruvo#2\0", 19), 0);
        // Each minimise hides the window once, and each left release shows it once.
        EXPECT_EQ(std::count(windowSystem->log.begin(), windowSystem->log.end(), "hide"), 2);
        EXPECT_EQ(std::count(windowSystem->log.begin(), windowSystem->log.end(), "show"), 2);
    }

    // One row of the click table: the hidden mode and right-click count before, the messages sent,
    // and what must hold afterwards.
    struct ClickCase {
        const char* name;
        bool hiddenBefore;
        std::uint32_t countBefore;
        std::vector<std::uint32_t> messages;
        bool shown; // the window came back
        bool hiddenAfter;
        std::uint32_t countAfter;
    };

    TEST_F(TrayIconTest, ReleasesOnTheIcon)
    {
        // The right-click count carries over: a third right release opens hidden mode and resets
        // the count, so a kept count of 1 needs only two more. While hidden, one right release
        // restores the window and leaves the count at 1. A left release always restores in normal
        // mode and resets the count. Only the low 16 bits of a message are read, so 0x10000 | 514
        // acts as a left release.
        const ClickCase cases[] = {
            { "two rights stay in the tray", false, 0, { rightUp, rightUp }, false, false, 2 },
            { "the third right opens hidden mode", false, 0, { rightUp, rightUp, rightUp }, true, true, 0 },
            { "right right left restores normally", false, 0, { rightUp, rightUp, leftUp }, true, false, 0 },
            { "left clears hidden mode", true, 1, { leftUp }, true, false, 0 },
            { "one right restores while hidden", true, 0, { rightUp }, true, true, 1 },
            { "a kept count reaches three sooner", false, 1, { rightUp, rightUp }, true, true, 0 },
            { "presses and double clicks do nothing", false, 0, { 513, 515, 516, 518, 512 }, false, false,
                0 },
            { "only the low 16 bits count", false, 0, { 0x10000u | leftUp }, true, false, 0 },
        };
        fillTrayIcon(state(), *window);
        for (const ClickCase& c : cases) {
            state().hiddenMode = c.hiddenBefore;
            state().trayRightClicks = c.countBefore;
            windowSystem->log.clear();
            tray->log.clear();
            // Each case first minimises, so the tray log holds an add before any click.
            minimiseToTray(&state(), 0);
            for (std::uint32_t message : c.messages)
                onTrayIconMessage(&state(), *window, message);
            const bool shown = std::count(windowSystem->log.begin(), windowSystem->log.end(), "show") > 0;
            EXPECT_EQ(shown, c.shown) << c.name;
            ASSERT_FALSE(tray->log.empty()) << c.name;
            // The last tray call is a remove exactly when the window came back.
            EXPECT_EQ(tray->log.back() == "remove", c.shown) << c.name;
            if (shown) { // shown and at once redrawn with force
                EXPECT_EQ(windowSystem->log.back(), "present") << c.name;
            }
            EXPECT_EQ(state().hiddenMode, c.hiddenAfter) << c.name;
            EXPECT_EQ(state().trayRightClicks, c.countAfter) << c.name;
        }
    }

    TEST_F(TrayIconTest, TheShellCallNeedsAKnownIconAndATray)
    {
        // The call returns 0 for an unknown icon, an unknown command, a null record or no tray
        // area, and 1 only for a good add.
        NOTIFYICONDATAA record {};
        record.hIcon = 999;
        EXPECT_EQ(Shell_NotifyIconA(state().trayArea.get(), NIM_ADD, &record), 0);
        record.hIcon = iconResource;
        EXPECT_EQ(Shell_NotifyIconA(state().trayArea.get(), NIM_ADD, &record), 1);
        EXPECT_EQ(Shell_NotifyIconA(state().trayArea.get(), 7, &record), 0);
        EXPECT_EQ(Shell_NotifyIconA(state().trayArea.get(), NIM_ADD, nullptr), 0);
        state().trayArea.reset();
        EXPECT_EQ(Shell_NotifyIconA(state().trayArea.get(), NIM_DELETE, &record), 0);
    }

} // namespace
} // namespace app::testing
