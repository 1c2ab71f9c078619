// The window, its widgets and the visuals draw only what changed; the screen
// must be, tick for tick, the one the long way gives (every widget drawn and
// the panel rebuilt on every frame). Two players run the same script of timer
// ticks, pointer moves, presses, tune changes, level changes and hidden mode,
// one each way, and their presented pictures are compared after every tick.
#include "PanelRig.h"
#include "support/FakeWindowSystem.h"

#include "skin/SkinWindow.h"
#include "visuals/LevelMeters.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace visuals {
namespace {

    using platform::WindowEvent;
    using platform::WindowEventType;
    using testing::Colour;
    using testing::PanelRig;
    using testing::TestCanvas;

    constexpr int tickMilliseconds = 10;

    // A red-first picture of one colour with a transparent hole (alpha 0) in
    // its middle, so that what lay beneath shows through.
    TestCanvas holedPicture(int width, int height, Colour colour)
    {
        TestCanvas picture(width, height, colour);
        for (int y = height / 3; y < 2 * height / 3; ++y)
            for (int x = width / 3; x < 2 * width / 3; ++x)
                picture.set(x, y, { 0, 0, 0, 0 });
        return picture;
    }

    // A meter picture like the player's: `lit` bars of eight columns lit
    // from the left over an unlit background, the rest the same in every
    // picture; odd levels also have a few pixels that are not opaque (half or
    // fully transparent), so a change of picture may uncover what lies beneath.
    TestCanvas barPicture(int lit)
    {
        constexpr Colour litColour = { 250, 220, 40, 255 };
        TestCanvas picture(meterWidth, meterHeight, { 30, 60, 90, 255 });
        for (int y = 4; y < meterHeight - 4; ++y)
            for (int x = 2; x < 2 + 8 * lit && x < meterWidth; ++x)
                if (x % 8 != 1)
                    picture.set(x, y, litColour);
        // Their colour is the lit one, which more lit pictures show opaque
        // there: only the alpha says these pixels are not drawn.
        if (lit % 2 == 1)
            for (int x = 20; x < 30; ++x)
                picture.set(x, 10,
                    { litColour[0], litColour[1], litColour[2],
                        static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 128) });
        return picture;
    }

    // One player: a skin with opaque and half-transparent parts, two buttons
    // (the first under the panel, the second over it and over the strip),
    // both meters, the strip and the panel, in the layout's order.
    struct Player {
        explicit Player(bool longWay)
        {
            for (int y = 0; y < skinHeight; ++y) {
                for (int x = 0; x < skinWidth; ++x) {
                    std::uint8_t* pixel = &skin[(static_cast<std::size_t>(y) * skinWidth + x) * 4];
                    pixel[0] = static_cast<std::uint8_t>(x);
                    pixel[1] = static_cast<std::uint8_t>(y);
                    pixel[2] = 90;
                    pixel[3] = (x + y) % 7 == 0 ? 128 : 255;
                }
            }
            window = std::make_unique<skin::SkinWindow>(
                system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
            window->drawEveryWidget = longWay;
            rig.visuals.panel.redrawEveryFrame = longWay;
            rig.setScrollText("SCROLLING ALONG THE STRIP, ONE PIXEL AT A TIME");

            under.emplace(80, 255, 40, 30, images(underPictures), skin::widgetThreeStateButton);
            over.emplace(230, 300, 30, 56, images(overPictures), skin::widgetThreeStateButton);
            meterPictures.reserve(meterPictureCount);
            barPictures.reserve(meterPictureCount);
            for (int i = 0; i < meterPictureCount; ++i) {
                meterPictures.push_back(holedPicture(meterWidth, meterHeight,
                    { static_cast<std::uint8_t>(40 * i), 200, static_cast<std::uint8_t>(250 - 40 * i),
                        255 }));
                barPictures.push_back(barPicture(i));
                rig.visuals.rightMeter.pictures[static_cast<std::size_t>(i)] = barPictures.back().pixels();
                rig.visuals.leftMeter.pictures[static_cast<std::size_t>(i)] = meterPictures.back().pixels();
            }
            // A change of picture draws only the measured difference (the
            // long way draws every widget whole anyway).
            measurePictureChanges(rig.visuals.rightMeter);
            measurePictureChanges(rig.visuals.leftMeter);
            const resources::Pixmap unlit = meterPictures.front().pixels();
            const resources::Pixmap unlitBars = barPictures.front().pixels();
            right.emplace(rightMeterX, meterY, meterWidth, meterHeight,
                resources::ImageSet { unlitBars, unlitBars, unlitBars }, skin::widgetPicture);
            left.emplace(leftMeterX, meterY, meterWidth, meterHeight,
                resources::ImageSet { unlit, unlit, unlit }, skin::widgetPicture);
            rig.visuals.rightMeter.widget = &*right;
            rig.visuals.leftMeter.widget = &*left;
            right->setEventSlot(0, updateRightMeter, &rig.visuals, skin::widgetFrame);
            left->setEventSlot(0, updateLeftMeter, &rig.visuals, skin::widgetFrame);
            const resources::Pixmap strip = rig.strip.pixels();
            const resources::Pixmap panel = rig.panelPixels.pixels();
            rig.stripWidget.images = { strip, strip, strip };
            rig.panelWidget.images = { panel, panel, panel };
            rig.stripWidget.setEventSlot(0, updateInfoPanel, &rig.visuals, skin::widgetFrame);

            window->addWidget(*under);
            window->addWidget(*right);
            window->addWidget(*left);
            window->addWidget(rig.stripWidget);
            window->addWidget(rig.panelWidget);
            window->addWidget(*over);
            for (skin::Widget* widget :
                { &*under, &*right, &*left, &rig.stripWidget, &rig.panelWidget, &*over })
                widget->rewritesReported = true;
            window->setEventSlot(0, onTimer, this, skin::windowTimer);
        }

        static resources::ImageSet images(std::vector<TestCanvas>& pictures)
        {
            return { pictures[0].pixels(), pictures[1].pixels(), pictures[2].pixels() };
        }

        // Before each tick's redraw: the picture the last one presented, then
        // the clock, the tune, the level and the mode of the coming frame.
        static void onTimer(void* argument, std::uint32_t)
        {
            auto& player = *static_cast<Player*>(argument);
            const std::vector<std::uint8_t>& shown = player.system.lastPresent;
            player.shown.push_back(std::hash<std::string_view> {}(
                std::string_view(reinterpret_cast<const char*>(shown.data()), shown.size())));
            const int tick = player.ticks++;
            player.rig.now += tickMilliseconds;
            player.rig.channelLevel = static_cast<std::uint32_t>((tick * 37) % 100) << 16
                | static_cast<std::uint32_t>((tick * 53) % 90);
            if (tick == 60)
                player.rig.tune = { "two.xm", "Xander", "A longer title than the panel holds", 0 };
            if (tick == 130)
                player.rig.tune = { "three.it", nullptr, "Untitled composer", 0 };
            player.rig.hidden = tick >= 90 && tick < 115;
        }

        std::vector<std::uint8_t> skin = std::vector<std::uint8_t>(skinWidth * skinHeight * 4);
        skintest::FakeWindowSystem system;
        std::unique_ptr<skin::SkinWindow> window;
        PanelRig rig;
        std::vector<TestCanvas> underPictures { holedPicture(40, 30, { 200, 10, 10, 255 }),
            TestCanvas(40, 30, { 10, 200, 10, 255 }), holedPicture(40, 30, { 10, 10, 200, 255 }) };
        std::vector<TestCanvas> overPictures { TestCanvas(30, 56, { 250, 250, 0, 255 }),
            holedPicture(30, 56, { 0, 250, 250, 255 }), holedPicture(30, 56, { 250, 0, 250, 255 }) };
        std::vector<TestCanvas> meterPictures;
        std::vector<TestCanvas> barPictures;
        std::optional<skin::Widget> under;
        std::optional<skin::Widget> over;
        std::optional<skin::Widget> right;
        std::optional<skin::Widget> left;
        int ticks = 0;
        std::vector<std::size_t> shown; // a hash of the picture presented, per tick
    };

    std::deque<WindowEvent> script()
    {
        std::deque<WindowEvent> events;
        const auto tick = [&](int count) {
            for (int i = 0; i < count; ++i)
                events.push_back({ WindowEventType::timer, 0, 0, 0, 0 });
        };
        const auto event = [&](WindowEventType type, int x, int y) {
            events.push_back({ type, 0, x, y, 0 });
        };
        tick(20);
        event(WindowEventType::pointerMoved, 85, 260); // over the button under the panel
        tick(5);
        event(WindowEventType::leftButtonPressed, 85, 260);
        tick(5);
        event(WindowEventType::leftButtonReleased, 85, 260);
        tick(5);
        event(WindowEventType::pointerMoved, 240, 340); // over the button over the panel and strip
        tick(10);
        event(WindowEventType::leftButtonPressed, 240, 340);
        tick(10);
        event(WindowEventType::leftButtonReleased, 240, 340);
        tick(10);
        event(WindowEventType::pointerMoved, 5, 5);
        tick(40); // the tune changes on tick 60, hidden mode from tick 90 to 114
        event(WindowEventType::pointerMoved, 240, 320);
        tick(30);
        event(WindowEventType::pointerMoved, 5, 5);
        tick(40); // the third tune at tick 130
        // A drag blends the skin over the desktop again.
        event(WindowEventType::rightButtonPressed, 10, 10);
        event(WindowEventType::pointerMoved, 14, 12);
        event(WindowEventType::rightButtonReleased, 14, 12);
        tick(20);
        return events;
    }

    TEST(IncrementalRedraw, PresentsWhatTheLongWayPresentsTickForTick)
    {
        Player longWay(true);
        Player shortWay(false);
        longWay.system.script = script();
        shortWay.system.script = script();
        ASSERT_EQ(longWay.window->run(), skin::RunResult::loopEnded);
        ASSERT_EQ(shortWay.window->run(), skin::RunResult::loopEnded);

        ASSERT_EQ(longWay.shown.size(), shortWay.shown.size());
        ASSERT_GT(longWay.shown.size(), 190u);
        for (std::size_t tick = 0; tick < longWay.shown.size(); ++tick)
            ASSERT_EQ(longWay.shown[tick], shortWay.shown[tick]) << "after tick " << tick;
        EXPECT_EQ(longWay.system.lastPresent, shortWay.system.lastPresent);
        EXPECT_EQ(longWay.rig.calls, shortWay.rig.calls); // the chip tune started alike

        // The short way presents less and leaves most static ticks without any present work.
        const auto area = [](const skintest::FakeWindowSystem& system) {
            long pixels = 0;
            for (const platform::Region& region : system.changedHistory)
                for (const platform::Rectangle& r : region)
                    pixels += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
            return pixels;
        };
        EXPECT_LE(area(shortWay.system), area(longWay.system));
    }

} // namespace
} // namespace visuals
