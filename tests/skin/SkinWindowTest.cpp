// SkinWindow against a fake window system: placement, event order, dragging,
// closing, slots and the grab retries.
#include "SkinFixture.h"
#include "support/FakeWindowSystem.h"

#include "platform/MessageBox.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace skintest {
namespace {

    using platform::WindowEventType;

    constexpr int skinWidth = 350;
    constexpr int skinHeight = 368;

    void logToSystem(void* argument, std::uint32_t)
    {
        static_cast<FakeWindowSystem*>(argument)->log.push_back("event");
    }

    platform::WindowEvent event(WindowEventType type, int x = 0, int y = 0)
    {
        return { type, FakeWindowSystem::handle, x, y, 0 };
    }

    long countOf(const std::vector<std::string>& log, const std::string& entry)
    {
        return std::count(log.begin(), log.end(), entry);
    }

    class SkinWindowTest : public ::testing::Test {
    protected:
        SkinWindowTest()
            : skin(solidPicture(skinWidth, skinHeight, 100, 100, 100, 255))
        {
            // A half-transparent border column on the left and a transparent corner.
            for (int y = 0; y < skinHeight; ++y)
                setAlpha(skin, skinWidth, 0, y, 128);
            setAlpha(skin, skinWidth, skinWidth - 1, 0, 0);
        }

        std::vector<std::uint8_t> skin;
        FakeWindowSystem system;
        EventRecorder recorder;
    };

    TEST_F(SkinWindowTest, RunCentresGrabsCreatesAndShowsInOrder)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        platform::IconImage icon { 1, 1, { 0xff00ff00 } };
        window.icon = &icon;
        window.setEventSlot(0, logToSystem, &system, skin::windowCreated);
        EXPECT_EQ(window.run(), skin::RunResult::loopEnded);

        EXPECT_EQ(window.x, 337);
        EXPECT_EQ(window.y, 200);
        ASSERT_EQ(system.captures.size(), 1u);
        EXPECT_EQ(system.captures[0], (platform::Rectangle { 337, 200, 337 + skinWidth, 200 + skinHeight }));
        EXPECT_EQ(system.created.x, 337);
        EXPECT_EQ(system.created.title, "QUIBEX ZUD#2");
        EXPECT_EQ(system.created.className.back(), '\n');
        // Regions before event 5, the timer after it; then show, icon, first frame.
        EXPECT_EQ(system.log,
            (std::vector<std::string> { "create", "shape", "event", "timer", "show", "icon", "present" }));
        EXPECT_EQ(system.timerInterval, 10u);
        EXPECT_EQ(system.shapes[0], window.normalRegion);
        EXPECT_TRUE(platform::regionContains(window.normalRegion, 0, 5));
        EXPECT_FALSE(platform::regionContains(window.opaqueRegion, 0, 5));
        EXPECT_FALSE(platform::regionContains(window.normalRegion, skinWidth - 1, 0));
    }

    // The first grab's 100 ms may count from an earlier moment, but never
    // from before a message box closed; a grab after a drag waits its own.
    TEST_F(SkinWindowTest, TheGrabWaitsAHundredMillisecondsFromTheLaterOfTheMomentAndTheLastBox)
    {
        using std::chrono::milliseconds;
        using std::chrono::steady_clock;
        struct Case {
            const char* name;
            milliseconds sinceBeforeRun;
            bool messageBox;
        };
        const Case cases[] = {
            { "from a moment 60 ms back", milliseconds(60), false },
            { "from a moment long past", milliseconds(500), false },
            { "from a box closed after the moment", milliseconds(500), true },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            FakeWindowSystem fresh;
            fresh.script = { event(WindowEventType::rightButtonPressed, 5, 5),
                event(WindowEventType::pointerMoved, 15, 10),
                event(WindowEventType::rightButtonReleased, 15, 10) };
            skin::SkinWindow window(fresh, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
            const auto since = steady_clock::now() - test.sinceBeforeRun;
            window.countGrabWaitFrom(since);
            auto waitFrom = since;
            if (test.messageBox) {
                platform::showMessageBox("a box", "before the grab");
                waitFrom = steady_clock::now();
            }
            window.run();
            ASSERT_EQ(fresh.captureTimes.size(), 2u);
            EXPECT_GE(fresh.captureTimes[0] - waitFrom, milliseconds(100));
            // The drag's grab: a full wait of its own, from its own start.
            EXPECT_GE(fresh.captureTimes[1] - fresh.captureTimes[0], milliseconds(100));
        }
    }

    TEST(SkinWindowNameTest, ClassNameCarriesTheNumberAndALineFeed)
    {
        EXPECT_EQ(skin::skinWindowClassName(1), "QUIBEX Rerarorerazur2! 1\n");
    }

    TEST_F(SkinWindowTest, BlendUsesTheScreenBehindTheWindow)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        window.run();
        // Column 0 is alpha 128 over screen bytes 0x30, 0x60, 0xa0.
        EXPECT_EQ(
            skin[0], static_cast<std::uint8_t>(128 * (1 / 255.0) * 100 + (1 - 128 * (1 / 255.0)) * 0x30));
        EXPECT_EQ(skin[3], 128);
        EXPECT_EQ(skin[4], 100); // opaque pixel keeps the skin colour
        // The back buffer carries the blended colours with byte 3 cleared.
        ASSERT_EQ(system.lastPresent.size(), skin.size());
        EXPECT_EQ(system.lastPresent[0], skin[0]);
        EXPECT_EQ(system.lastPresent[3], 0);
    }

    TEST_F(SkinWindowTest, NoDisplayAndFailedCreationAreReportedDistinctly)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        system.connectable = false;
        EXPECT_EQ(window.run(), skin::RunResult::noDisplay);
        EXPECT_TRUE(system.log.empty());

        system.connectable = true;
        system.creatable = false;
        skin::SkinWindow second(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        EXPECT_EQ(second.run(), skin::RunResult::windowFailed);
        EXPECT_EQ(second.windowHandle, platform::noWindow);
    }

    TEST_F(SkinWindowTest, CloseAndDestroyRaiseEventEightOnce)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        recordAllEvents(window, recorder);
        system.script = { event(WindowEventType::closeRequested), event(WindowEventType::destroyed),
            event(WindowEventType::timer) };
        EXPECT_EQ(window.run(), skin::RunResult::loopEnded);
        EXPECT_EQ(countOf(system.log, "destroy"), 1);
        EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), '8'), 1);
        EXPECT_EQ(recorder.events.back(), '8'); // the loop stopped at the close
        EXPECT_EQ(system.script.size(), 2u);
    }

    TEST_F(SkinWindowTest, DragMovesTheWindowAndGrabsAgainOnlyWhenItMoved)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        window.setEventSlot(0, logToSystem, &system, skin::windowDragFinished);
        system.script = {
            // Drag by (+10, +5).
            event(WindowEventType::rightButtonPressed, 100, 100),
            event(WindowEventType::pointerMoved, 110, 105),
            event(WindowEventType::rightButtonReleased, 100, 100),
            // Drag away and back to the place of the last grab.
            event(WindowEventType::rightButtonPressed, 50, 50),
            event(WindowEventType::pointerMoved, 70, 50),
            event(WindowEventType::pointerMoved, 30, 50),
            event(WindowEventType::rightButtonReleased, 50, 50),
            // A release without a drag does nothing.
            event(WindowEventType::rightButtonReleased, 50, 50),
        };
        window.run();

        ASSERT_EQ(system.moves.size(), 5u);
        EXPECT_EQ(system.moves[0], (platform::Rectangle { 347, 205, 347, 205 }));
        EXPECT_EQ(system.moves[2], (platform::Rectangle { 367, 205, 367, 205 }));
        EXPECT_EQ(system.moves[3], (platform::Rectangle { 347, 205, 347, 205 }));
        ASSERT_EQ(system.captures.size(), 2u); // start-up and the first drag only
        EXPECT_EQ(system.captures[1].left, 347);
        EXPECT_EQ(system.captures[1].top, 205);
        // Each drag: opaque region on press, normal region restored, event 4 once.
        ASSERT_EQ(system.shapes.size(), 5u);
        EXPECT_EQ(system.shapes[1], window.opaqueRegion);
        EXPECT_EQ(system.shapes[2], window.normalRegion);
        EXPECT_EQ(system.shapes[3], window.opaqueRegion);
        EXPECT_EQ(system.shapes[4], window.normalRegion);
        EXPECT_EQ(countOf(system.log, "event"), 2);
        EXPECT_FALSE(window.dragging);
    }

    TEST_F(SkinWindowTest, ADragAfterAMoveFromOutsideStartsWhereTheWindowIs)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        system.script = {
            // Moved to (100, 50) by someone else, then dragged by (+10, +5).
            event(WindowEventType::moved, 100, 50),
            event(WindowEventType::rightButtonPressed, 100, 100),
            event(WindowEventType::pointerMoved, 110, 105),
            event(WindowEventType::rightButtonReleased, 110, 105),
        };
        window.run();

        ASSERT_EQ(system.moves.size(), 2u);
        EXPECT_EQ(system.moves[0], (platform::Rectangle { 110, 55, 110, 55 }));
        EXPECT_EQ(system.moves[1], (platform::Rectangle { 110, 55, 110, 55 }));
        // What lies behind is read at the new place.
        ASSERT_EQ(system.captures.size(), 2u);
        EXPECT_EQ(system.captures[1].left, 110);
        EXPECT_EQ(system.captures[1].top, 55);
    }

    TEST_F(SkinWindowTest, PointerAndButtonMessagesFollowTheirOrder)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        auto picture = solidPicture(10, 10, 1, 1, 1, 255);
        skin::Widget button(20, 20, 10, 10, { picture.data(), picture.data(), picture.data() }, 4);
        window.addWidget(button);
        EventRecorder buttonEvents;
        button.setEventSlot(0, recordEvent<4>, &buttonEvents, skin::widgetClick);
        recordAllEvents(window, recorder);

        // Event 3 is raised with the flags still as they were.
        struct Check {
            skin::SkinWindow* window;
            int downAtEvent = -1;
        } check { &window };
        window.setEventSlot(
            9,
            [](void* argument, std::uint32_t) {
                auto* state = static_cast<Check*>(argument);
                state->downAtEvent = state->window->leftButtonDown;
            },
            &check, skin::windowLeftButtonDown);

        system.script = {
            event(WindowEventType::pointerMoved, 5, 5), // nothing hovered: event 2
            event(WindowEventType::timer), // renders: button not hovered
            event(WindowEventType::pointerMoved, 25, 25), // still no hover at last render: event 2
            event(WindowEventType::timer), // button hovered now
            event(WindowEventType::pointerMoved, 26, 26), // hovered: no event 2
            event(WindowEventType::leftButtonPressed, 26, 26),
            event(WindowEventType::leftButtonReleased, 90, 90), // position not updated
        };
        recorder.events.clear();
        window.run();
        EXPECT_EQ(check.downAtEvent, 0);
        EXPECT_EQ(window.pointerX, 26);
        EXPECT_EQ(window.leftButtonDown, 0);
        EXPECT_EQ(buttonEvents.events, "4");
        // Start-up frame, then: move (2), tick (7, 1), move (2), tick (7, 1), move,
        // press (3, redraw 1), release (redraw 1).
        EXPECT_EQ(recorder.events, "5 1 2 7 1 2 7 1 3 1 1");
    }

    TEST_F(SkinWindowTest, RedrawWithoutChangeKeepsTheReleaseFlag)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        window.leftButtonReleased = 1;
        EXPECT_EQ(window.redraw(false), 0);
        EXPECT_EQ(window.leftButtonReleased, 1);
        EXPECT_EQ(window.redraw(true), 1);
        EXPECT_EQ(window.leftButtonReleased, 0);
        EXPECT_EQ(countOf(system.log, "present"), 0); // no system window yet
    }

    TEST_F(SkinWindowTest, EventSlotsKeepTheirBoundsAndFireInIndexOrder)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        EventRecorder first;
        EventRecorder second;
        ASSERT_EQ(window.setEventSlot(9, recordEvent<1>, &first, 7), 1);
        ASSERT_EQ(window.setEventSlot(0, recordEvent<2>, &first, 7), 1);
        ASSERT_EQ(window.setEventSlot(4, recordEvent<3>, &first, 6), 1);
        for (int index : { -1, 10, 300 })
            EXPECT_EQ(window.setEventSlot(index, recordEvent<8>, &second, 7), 0) << index;
        window.raiseEvent(7);
        EXPECT_EQ(first.events, "2 1"); // slot 0 before slot 9
        EXPECT_EQ(first.times.size(), 2u);
        EXPECT_TRUE(second.events.empty());
        window.raiseEvent(0); // cleared slots never fire
        EXPECT_EQ(first.events, "2 1");
    }

    // Raising looks only at codes some slot answers: a slot given another
    // code or no handler stops answering its old one, and codes that share
    // their low five bits (7, 39, -25) still fire only their own slots.
    TEST_F(SkinWindowTest, EventSlotsAnswerOnlyTheirCurrentCodes)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        EventRecorder events;
        ASSERT_EQ(window.setEventSlot(2, recordEvent<1>, &events, 7), 1);
        ASSERT_EQ(window.setEventSlot(5, recordEvent<2>, &events, 39), 1);
        window.raiseEvent(39);
        window.raiseEvent(-25);
        EXPECT_EQ(events.events, "2");
        window.raiseEvent(7);
        EXPECT_EQ(events.events, "2 1");

        ASSERT_EQ(window.setEventSlot(2, recordEvent<3>, &events, 8), 1);
        ASSERT_EQ(window.setEventSlot(5, nullptr, &events, 39), 1);
        window.raiseEvent(7);
        window.raiseEvent(39);
        EXPECT_EQ(events.events, "2 1");
        window.raiseEvent(8);
        EXPECT_EQ(events.events, "2 1 3");
    }

    TEST_F(SkinWindowTest, GrabGivesUpAfterFiftyFailures)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        system.failingCaptures = 1000;
        window.run();
        EXPECT_EQ(system.captures.size(), 50u);
        // The blend used what the capture surface held: zeros.
        EXPECT_EQ(skin[0], static_cast<std::uint8_t>(128 * 0.00392156862745098 * 100));
    }

    TEST_F(SkinWindowTest, TrayMessagesReachTheHandlerWithItsArgument)
    {
        skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        std::uint32_t received = 0;
        window.setTrayMessageHandler(
            [](void* argument, skin::SkinWindow&, std::uint32_t parameter) {
                *static_cast<std::uint32_t*>(argument) = parameter;
            },
            &received);
        platform::WindowEvent tray = event(WindowEventType::trayMessage);
        tray.trayParameter = platform::trayRightButtonUp;
        system.script = { tray };
        window.run();
        EXPECT_EQ(received, platform::trayRightButtonUp);
    }

} // namespace
} // namespace skintest

namespace skintest {
namespace {

    // A picture widget whose frame handler rewrites some rows of its picture
    // on chosen frames, as the information panel does.
    struct LivePicture {
        std::vector<std::uint8_t> pixels;
        int frame = 0;
        int changeOnFrame = 0;
        int firstRow = 0;
        int rows = 0;
        int width = 0;
    };

    void rewriteRows(void* argument, std::uint32_t)
    {
        auto* live = static_cast<LivePicture*>(argument);
        if (++live->frame != live->changeOnFrame)
            return;
        for (int row = live->firstRow; row < live->firstRow + live->rows; ++row) {
            for (int column = 0; column < live->width; ++column)
                live->pixels[static_cast<std::size_t>((row * live->width + column) * 4)] ^= 0x55;
        }
    }

    // A picture widget at (8, 10), 20 × 12, whose rows 3..5 change on frame
    // `changeOnFrame`.
    struct LivePictureWidget {
        explicit LivePictureWidget(int changeOnFrame)
            : live { solidPicture(20, 12, 1, 2, 3, 255), 0, changeOnFrame, 3, 3, 20 }
            , widget(8, 10, 20, 12, { live.pixels.data(), live.pixels.data(), live.pixels.data() },
                  skin::widgetPicture)
        {
            widget.setEventSlot(0, rewriteRows, &live, skin::widgetFrame);
        }
        LivePicture live;
        skin::Widget widget;
    };

    // What the window should show: the skin's colours with byte 3 cleared.
    std::vector<std::uint8_t> shown(const std::vector<std::uint8_t>& skin)
    {
        std::vector<std::uint8_t> pixels = skin;
        for (std::size_t byte = 3; byte < pixels.size(); byte += 4)
            pixels[byte] = 0;
        return pixels;
    }

    // A small window over a skin of one colour.
    struct SmallWindow {
        SmallWindow(int width_, int height_, std::uint8_t alpha)
            : width(width_)
            , height(height_)
            , skin(solidPicture(width, height, 10, 20, 30, alpha))
            , window(system, 0, 0, width, height, skin.data(), nullptr)
        {
        }
        int width;
        int height;
        std::vector<std::uint8_t> skin;
        FakeWindowSystem system;
        skin::SkinWindow window;
    };

    TEST(SkinWindowChangesTest, OnlyRewrittenRowsArePresentedAgainAndTheScreenStaysWhole)
    {
        SmallWindow small(64, 48, 255);
        auto& [width, height, skin, system, window] = small;

        // A live picture at (8, 10), 20 × 12; rows 3..5 change on the third frame.
        LivePictureWidget picture(3);
        window.addWidget(picture.widget);
        // A button that the pointer hovers on the fourth frame.
        auto normal = solidPicture(6, 6, 200, 0, 0, 255);
        auto hover = solidPicture(6, 6, 0, 200, 0, 255);
        skin::Widget button(
            40, 30, 6, 6, { normal.data(), normal.data(), hover.data() }, skin::widgetThreeStateButton);
        window.addWidget(button);

        system.script = { { WindowEventType::timer, 0, 0, 0, 0 }, { WindowEventType::timer, 0, 0, 0, 0 },
            { WindowEventType::pointerMoved, 0, 43, 33, 0 }, { WindowEventType::timer, 0, 0, 0, 0 } };
        window.run();

        // run's first frame, two timer frames, the pointer move's frame... the
        // pointer move does not redraw, the last timer frame does.
        ASSERT_EQ(system.changedHistory.size(), 4u);
        EXPECT_EQ(system.changedHistory[0], (platform::Region { { 0, 0, width, height } }));
        EXPECT_TRUE(system.changedHistory[1].empty()) << "nothing was redrawn differently";
        EXPECT_EQ(system.changedHistory[2], (platform::Region { { 8, 13, 28, 16 } }));
        EXPECT_EQ(system.changedHistory[3], (platform::Region { { 40, 30, 46, 36 } }));
        EXPECT_EQ(system.lastPresent, shown(skin));
    }

    // Frame by frame whether the fake window can be seen, set by a timer
    // handler before the frame's redraw.
    struct VisibilityPlan {
        FakeWindowSystem* system = nullptr;
        std::vector<bool> visibleOnTick;
        int tick = 0;
    };

    void followPlan(void* argument, std::uint32_t)
    {
        auto* plan = static_cast<VisibilityPlan*>(argument);
        plan->system->visible = plan->visibleOnTick[static_cast<std::size_t>(plan->tick++)];
    }

    TEST(SkinWindowChangesTest, AWindowNobodySeesRunsEveryFrameButPresentsOnlyOnceItCanBeSeen)
    {
        SmallWindow small(64, 48, 255);
        auto& [width, height, skin, system, window] = small;
        // Rows 3..5 of a live picture change on the third frame (tick 2),
        // while the window is covered; tick 3 still cannot be seen.
        LivePictureWidget picture(3);
        window.addWidget(picture.widget);
        VisibilityPlan plan { &system, { true, false, false, true, true } };
        window.setEventSlot(0, followPlan, &plan, skin::windowTimer);
        system.script.assign(plan.visibleOnTick.size(), { WindowEventType::timer, 0, 0, 0, 0 });
        window.run();

        EXPECT_EQ(picture.live.frame, 6) << "the widget's frame handler runs on every frame, seen or not";
        // run's first frame and ticks 1, 4 and 5 are presented; tick 4 brings
        // what changed while nobody saw the window.
        ASSERT_EQ(system.changedHistory.size(), 4u);
        EXPECT_EQ(system.changedHistory[0], (platform::Region { { 0, 0, width, height } }));
        EXPECT_TRUE(system.changedHistory[1].empty());
        EXPECT_EQ(system.changedHistory[2], (platform::Region { { 8, 13, 28, 16 } }));
        EXPECT_TRUE(system.changedHistory[3].empty());
        EXPECT_EQ(system.lastPresent, shown(skin));
    }

    // A picture whose handler rewrites columns 5..9 on its second frame and
    // says so, as the information panel does when only its figure moves.
    struct PartlyRewritten {
        std::vector<std::uint8_t> pixels;
        skin::Widget* widget = nullptr;
        int frame = 0;
    };

    void rewriteColumns(void* argument, std::uint32_t)
    {
        auto* live = static_cast<PartlyRewritten*>(argument);
        if (++live->frame != 2)
            return;
        for (int row = 0; row < 12; ++row)
            for (int column = 5; column < 10; ++column)
                live->pixels[static_cast<std::size_t>((row * 20 + column) * 4)] ^= 0x55;
        live->widget->dirty = true;
        live->widget->pictureRewritten = true;
        live->widget->rewrittenPart = { 5, 0, 10, 12 };
    }

    TEST(SkinWindowChangesTest, APartlyRewrittenPictureDrawsAndPresentsOnlyThatPart)
    {
        SmallWindow small(64, 48, 255);
        auto& [width, height, skin, system, window] = small;
        PartlyRewritten live { solidPicture(20, 12, 1, 2, 3, 255) };
        skin::Widget picture(8, 10, 20, 12, { live.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
        live.widget = &picture;
        picture.rewritesReported = true;
        picture.setEventSlot(0, rewriteColumns, &live, skin::widgetFrame);
        window.addWidget(picture);
        system.script = { { WindowEventType::timer, 0, 0, 0, 0 }, { WindowEventType::timer, 0, 0, 0, 0 } };
        window.run();

        // run's first frame, the rewriting frame, a frame without change.
        ASSERT_EQ(system.changedHistory.size(), 3u);
        EXPECT_EQ(system.changedHistory[1], (platform::Region { { 13, 10, 18, 22 } }));
        EXPECT_TRUE(system.changedHistory[2].empty());
        EXPECT_EQ(system.lastPresent, shown(skin));
        EXPECT_EQ(
            skin[static_cast<std::size_t>((10 * 64 + 13) * 4 + 2)], 1 ^ 0x55); // red-first into blue-first
    }

    // A picture rewritten all over on every frame (noise), with a transparent
    // hole or opaque everywhere; its handler says so, or only that it was
    // rewritten.
    struct RewrittenEverywhere {
        std::vector<std::uint8_t> pixels;
        skin::Widget* widget = nullptr;
        bool everywhere = false;
        bool opaque = false;
        int frame = 0;
        // Makes `picture` show the pixels, rewritten on each of its frames.
        void attach(skin::Widget& picture, skin::SkinWindow& window);
    };

    void rewriteEverywhere(void* argument, std::uint32_t)
    {
        auto* live = static_cast<RewrittenEverywhere*>(argument);
        ++live->frame;
        // The third frame changes nothing, the others every colour byte.
        if (live->frame != 3) {
            for (std::size_t byte = 0; byte < live->pixels.size(); ++byte)
                if (byte % 4 != 3)
                    live->pixels[byte]
                        = static_cast<std::uint8_t>(byte * 7 + static_cast<std::size_t>(live->frame) * 13);
        }
        live->widget->dirty = true;
        live->widget->pictureRewritten = true;
        live->widget->rewrittenEverywhere = live->everywhere;
        live->widget->opaqueEverywhere = live->everywhere && live->opaque;
    }

    void RewrittenEverywhere::attach(skin::Widget& picture, skin::SkinWindow& window)
    {
        widget = &picture;
        picture.rewritesReported = true;
        picture.setEventSlot(0, rewriteEverywhere, this, skin::widgetFrame);
        window.addWidget(picture);
    }

    TEST(SkinWindowChangesTest, APictureRewrittenEverywhereDrawsAsTheSearchDoesAndPresentsItsWholeArea)
    {
        struct Run {
            std::vector<std::uint8_t> skin;
            std::vector<platform::Region> changed;
            std::vector<std::uint8_t> shown;
        };
        const auto run = [](bool everywhere, bool opaque) {
            SmallWindow small(64, 48, 200);
            auto& [width, height, skin, system, window] = small;
            RewrittenEverywhere live { solidPicture(21, 13, 1, 2, 3, 255) };
            for (int y = 4; y < 8 && !opaque; ++y)
                for (int x = 6; x < 12; ++x)
                    setAlpha(live.pixels, 21, x, y, static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 254));
            skin::Widget picture(
                8, 10, 21, 13, { live.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
            live.everywhere = everywhere;
            live.opaque = opaque;
            live.attach(picture, window);
            system.script = { { WindowEventType::timer, 0, 0, 0, 0 }, { WindowEventType::timer, 0, 0, 0, 0 },
                { WindowEventType::timer, 0, 0, 0, 0 } };
            window.run();
            EXPECT_EQ(system.lastPresent, shown(skin));
            return Run { skin, system.changedHistory, system.lastPresent };
        };
        const Run searched = run(false, false);
        const Run whole = run(true, false);
        EXPECT_EQ(whole.skin, searched.skin);
        EXPECT_EQ(whole.shown, searched.shown);
        // Opaque everywhere, the owner's word lets the alpha test go.
        const Run opaqueSearched = run(false, true);
        const Run opaqueWhole = run(true, true);
        EXPECT_EQ(opaqueWhole.skin, opaqueSearched.skin);
        EXPECT_EQ(opaqueWhole.shown, opaqueSearched.shown);
        EXPECT_EQ(opaqueWhole.changed, whole.changed);
        // run's first frame (presented whole), then three timer frames, the
        // second of which changes nothing: the search finds that, the whole
        // way presents the picture's area every time.
        ASSERT_EQ(whole.changed.size(), 4u);
        ASSERT_EQ(searched.changed.size(), 4u);
        const platform::Region area { { 8, 10, 29, 23 } };
        for (std::size_t frame = 1; frame < 4; ++frame)
            EXPECT_EQ(whole.changed[frame], area) << frame;
        EXPECT_EQ(searched.changed[1], area);
        EXPECT_TRUE(searched.changed[2].empty());
        EXPECT_EQ(searched.changed[3], area);
    }

    // A picture whose colours change on every frame (byte 0 of each pixel).
    struct FlippingPicture {
        std::vector<std::uint8_t> pixels;
    };

    void flipColours(void* argument, std::uint32_t)
    {
        auto* live = static_cast<FlippingPicture*>(argument);
        for (std::size_t byte = 0; byte < live->pixels.size(); byte += 4)
            live->pixels[byte] ^= 0x5A;
    }

    // A picture opaque everywhere converts its own area into the back buffer
    // as it draws; what widgets drawn before it (a changing background around
    // it, a neighbour touching it) and after it (one overlapping it) change
    // is converted as usual: the window shows the skin, the same as when
    // the picture does not say it is opaque.
    TEST(SkinWindowChangesTest, APictureOpaqueEverywhereConvertsItsOwnAreaAndNothingElse)
    {
        struct Neighbours {
            bool background;
            bool touching;
            bool overlapping;
        };
        const auto run = [](const Neighbours& neighbours, bool opaque) {
            SmallWindow small(64, 48, 200);
            auto& [width, height, skin, system, window] = small;
            FlippingPicture background { solidPicture(64, 48, 40, 50, 60, 255) };
            FlippingPicture touching { solidPicture(6, 6, 70, 80, 90, 255) };
            FlippingPicture overlapping { solidPicture(10, 5, 5, 6, 7, 255) };
            RewrittenEverywhere live { solidPicture(21, 13, 1, 2, 3, 255) };
            skin::SkinWindow& target = window;
            const auto add = [&target](skin::Widget& widget, FlippingPicture& picture) {
                widget.setEventSlot(0, flipColours, &picture, skin::widgetFrame);
                target.addWidget(widget);
            };
            skin::Widget backgroundWidget(
                0, 0, 64, 48, { background.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
            skin::Widget touchingWidget(
                2, 12, 6, 6, { touching.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
            skin::Widget overlappingWidget(
                25, 15, 10, 5, { overlapping.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
            skin::Widget picture(
                8, 10, 21, 13, { live.pixels.data(), nullptr, nullptr }, skin::widgetPicture);
            if (neighbours.background)
                add(backgroundWidget, background);
            if (neighbours.touching)
                add(touchingWidget, touching);
            live.everywhere = true;
            live.opaque = opaque;
            live.attach(picture, window);
            if (neighbours.overlapping)
                add(overlappingWidget, overlapping);
            system.script
                = { { WindowEventType::timer, 0, 0, 0, 0 }, { WindowEventType::timer, 0, 0, 0, 0 } };
            window.run();
            EXPECT_EQ(system.lastPresent, shown(skin));
            return std::pair { skin, system.lastPresent };
        };
        for (const Neighbours& neighbours : { Neighbours { false, false, false },
                 Neighbours { true, false, false }, Neighbours { false, true, false },
                 Neighbours { false, false, true }, Neighbours { true, true, true } }) {
            const auto opaqueRun = run(neighbours, true);
            const auto plainRun = run(neighbours, false);
            EXPECT_EQ(opaqueRun, plainRun)
                << neighbours.background << neighbours.touching << neighbours.overlapping;
        }
    }

    TEST(SkinWindowChangesTest, ANewGrabPresentsEverything)
    {
        SmallWindow small(40, 30, 128);
        auto& [width, height, skin, system, window] = small;
        // A right-button drag by (5, 0): a new grab blends the skin again.
        system.script
            = { { WindowEventType::timer, 0, 0, 0, 0 }, { WindowEventType::rightButtonPressed, 0, 10, 10, 0 },
                  { WindowEventType::pointerMoved, 0, 15, 10, 0 },
                  { WindowEventType::rightButtonReleased, 0, 15, 10, 0 } };
        system.screenColour[0] = 0x90;
        window.run();
        ASSERT_GE(system.captures.size(), 2u);
        EXPECT_EQ(system.changedHistory.back(), (platform::Region { { 0, 0, width, height } }));
        EXPECT_EQ(system.lastPresent, shown(skin));
    }

} // namespace
} // namespace skintest
