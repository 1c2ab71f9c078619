// The layout: the ten widgets in order with their places, kinds and slots,
// and what a disk without some meter pictures leads to.
#include "AppRig.h"

#include "app/Layout.h"
#include "app/PlaybackHandlers.h"
#include "app/Pointers.h"
#include "app/QuitApp.h"
#include "app/TrayIconHandlers.h"
#include "platform/MessageBox.h"
#include "resources/ArchiveWriter.h"
#include "resources/Pictures.h"
#include "skin/Widget.h"
#include "support/ArchiveFixtures.h"
#include "visuals/HiddenScreen.h"
#include "visuals/InfoPanel.h"
#include "visuals/LevelMeters.h"

#include <set>

namespace app::testing {
namespace {

    using Bytes = std::vector<std::uint8_t>;

    // Every picture of one colour, at the depth its reader takes.
    Bytes solidTga(int width, int height, int bits)
    {
        // Every pixel is 90, 60, 30, so the layout test can find 90 in the first byte of the
        // red-first back panel.
        return fixtures::solidTga(width, height, bits, 90, 60, 30);
    }

    // Where one widget must sit, its size and its kind.
    struct Place {
        int x;
        int y;
        int width;
        int height;
        int kind;
    };

    // A disk with every picture of the layout but the `missing` ones.
    Bytes layoutDisk(const std::set<std::string>& missing)
    {
        // The disk holds each button's normal and pressed pictures at that button's size, eq_1 to
        // eq_5 at 52 × 32 and 24 bits, bot1 to bot8 at 39 × 53 and 32 bits, and back.tga at 156 ×
        // 45.
        std::vector<resources::ArchiveEntry> entries;
        auto add = [&](const std::string& name, Bytes data) {
            if (!missing.contains(name))
                entries.push_back({ name, std::move(data) });
        };
        const ButtonPlace* places = buttonPlaces();
        for (int index = 0; index < buttonCount; ++index) {
            add(places[index].normalPicture, solidTga(places[index].width, places[index].height, 24));
            add(places[index].pressedPicture, solidTga(places[index].width, places[index].height, 24));
        }
        for (int i = 1; i <= 5; ++i)
            add("eq_" + std::to_string(i) + ".tga", solidTga(52, 32, 24));
        for (int i = 1; i <= 8; ++i)
            add("bot" + std::to_string(i) + ".tga", solidTga(39, 53, 32));
        add("back.tga", solidTga(156, 45, 24));
        return resources::buildArchive(entries);
    }

    // Opens the disk as the state's archive, with the test's skin.
    void openDisk(TestApp& app, const std::set<std::string>& missing)
    {
        ASSERT_EQ(app.state.archive.openBytes(layoutDisk(missing), resources::ArchiveMode::plain),
            resources::ArchiveOpenResult::opened);
        // The skin is owned by the TestApp, so the pointer stays valid as long as the state does.
        app.state.skinPixmap = app.skin.data();
    }

    // Walks the window's list from the node after head(), so the result is in the order the layout
    // added the widgets.
    std::vector<const skin::Widget*> widgetsInOrder(const skin::SkinWindow& window)
    {
        std::vector<const skin::Widget*> widgets;
        for (const skin::WidgetNode* node = window.widgets.head().next; node != nullptr; node = node->next)
            widgets.push_back(node->widget);
        return widgets;
    }

    class LayoutTest : public AppRig {
    protected:
        // Message boxes are recorded as "caption: text" instead of shown. TearDown removes the
        // presenter so that no later test writes into this fixture's vector.
        void SetUp() override
        {
            platform::setMessageBoxPresenter([this](std::string_view text, std::string_view caption) {
                messages.push_back(std::string(caption) + ": " + std::string(text));
            });
        }
        void TearDown() override { platform::setMessageBoxPresenter(nullptr); }

        std::vector<std::string> messages;
    };

    TEST_F(LayoutTest, TenWidgetsInOrderWithTheirPlacesKindsAndSlots)
    {
        openDisk(app, {});
        buildLayout(state(), *window);
        EXPECT_TRUE(messages.empty());
        const std::vector<const skin::Widget*> widgets = widgetsInOrder(*window);
        // The six buttons are kind 4; then come the right meter, the left meter, the scroll strip
        // and the back panel, all kind 3.
        const Place places[] = {
            { 98, 150, 13, 26, 4 },
            { 98, 176, 12, 19, 4 },
            { 99, 195, 13, 15, 4 },
            { 101, 209, 17, 24, 4 },
            { 314, 121, 13, 16, 4 },
            { 313, 152, 13, 16, 4 },
            { 298, 336, 52, 32, 3 },
            { 0, 336, 52, 32, 3 },
            { 67, 346, 215, 15, 3 },
            { 91, 265, 156, 45, 3 },
        };
        ASSERT_EQ(widgets.size(), std::size(places));
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const skin::Widget& w = *widgets[i];
            EXPECT_EQ(w.x, places[i].x) << i;
            EXPECT_EQ(w.y, places[i].y) << i;
            EXPECT_EQ(w.width, places[i].width) << i;
            EXPECT_EQ(w.height, places[i].height) << i;
            EXPECT_EQ(w.kind, places[i].kind) << i;
            // Slots 0 and 1 are checked per widget below; every slot from 2 on must be empty.
            for (int slot = 2; slot < skin::eventSlotCount; ++slot)
                EXPECT_EQ(w.slots.slot(slot).handler, nullptr) << i << " slot " << slot;
        }

        // The buttons in layout order. Each takes a click in slot 0 and a hover in slot 1, both
        // with the AppState as argument.
        const skin::EventHandler clicks[] = { previousTuneHandler, stopTuneHandler, playTuneHandler,
            nextTuneHandler, quitApp, minimiseToTray };
        for (std::size_t i = 0; i < std::size(clicks); ++i) {
            const skin::Widget& button = *widgets[i];
            EXPECT_EQ(button.slots.slot(0).handler, clicks[i]) << i;
            EXPECT_EQ(button.slots.slot(0).code, skin::widgetClick) << i;
            EXPECT_EQ(button.slots.slot(0).argument, &state()) << i;
            EXPECT_EQ(button.slots.slot(1).handler, showHandPointer) << i;
            EXPECT_EQ(button.slots.slot(1).code, skin::widgetHover) << i;
            EXPECT_EQ(button.slots.slot(1).argument, &state()) << i;
            EXPECT_NE(button.images.hover, nullptr) << i;
        }

        // The meters and the strip run on frame events with the Visuals record as their argument,
        // not the AppState, and take no hover.
        visuals::Visuals& v = state().visuals;
        EXPECT_EQ(widgets[6]->slots.slot(0).handler, visuals::updateRightMeter);
        EXPECT_EQ(widgets[7]->slots.slot(0).handler, visuals::updateLeftMeter);
        EXPECT_EQ(widgets[8]->slots.slot(0).handler, visuals::updateInfoPanel);
        for (int i = 6; i <= 8; ++i) {
            EXPECT_EQ(widgets[static_cast<std::size_t>(i)]->slots.slot(0).code, skin::widgetFrame);
            EXPECT_EQ(widgets[static_cast<std::size_t>(i)]->slots.slot(0).argument, &v);
            EXPECT_EQ(widgets[static_cast<std::size_t>(i)]->slots.slot(1).handler, nullptr);
        }
        EXPECT_EQ(widgets[6]->images.normal, v.rightMeter.pictures[0]);
        EXPECT_EQ(widgets[7]->images.pressed, v.leftMeter.pictures[1]);
        EXPECT_EQ(v.rightMeter.widget, widgets[6]);
        EXPECT_EQ(v.leftMeter.widget, widgets[7]);
        EXPECT_EQ(v.panel.scrollStrip, widgets[8]);
        EXPECT_EQ(widgets[8]->images.normal, v.panel.stripPixmap);
        EXPECT_EQ(v.panel.backPanel, widgets[9]);
        EXPECT_EQ(widgets[9]->images.normal, v.panel.backPanelPixmap);
        // The back panel reverses the buttons' slot order, with the hover in slot 0 on the
        // AppState and the click in slot 1 on the Visuals.
        EXPECT_EQ(widgets[9]->slots.slot(0).handler, panelHoverPointer);
        EXPECT_EQ(widgets[9]->slots.slot(0).code, skin::widgetHover);
        EXPECT_EQ(widgets[9]->slots.slot(0).argument, &state());
        EXPECT_EQ(widgets[9]->slots.slot(1).handler, visuals::onBackPanelClick);
        EXPECT_EQ(widgets[9]->slots.slot(1).code, skin::widgetClick);
        EXPECT_EQ(widgets[9]->slots.slot(1).argument, &v);
        // The panel is a copy of its background with every pixel opaque.
        EXPECT_EQ(v.panel.backPanelPixmap[0], 90);
        EXPECT_EQ(v.panel.backPanelPixmap[3], 255);
        // Building the layout makes exactly two cursors.
        EXPECT_EQ(windowSystem->cursorsMade.size(), 2u);
    }

    // A set of pictures left off the disk, how many "VAD I HELLVETE" boxes the layout shows for
    // it, and whether each meter widget is made.
    struct MissingCase {
        const char* name;
        std::set<std::string> missing;
        int boxes; // "ehh: VAD I HELLVETE"
        bool rightMeter;
        bool leftMeter;
    };

    TEST_F(LayoutTest, MissingMeterPicturesAreReportedAndTheMeterLeftOut)
    {
        const MissingCase cases[] = {
            // Right meter: picture 4; left meter: picture 4.
            { "eq_4 missing", { "eq_4.tga" }, 2, false, false },
            // Right: picture 0 (the second eq_1); left: pictures 0 and 1.
            { "eq_1 missing", { "eq_1.tga" }, 3, false, false },
            // Left: picture 2. The right meter does not test it.
            { "eq_2 missing", { "eq_2.tga" }, 1, false, false },
            // Tested by neither, yet no meter can be composed without it.
            { "eq_5 missing", { "eq_5.tga" }, 0, false, false },
        };
        for (const MissingCase& c : cases) {
            // Each case gets a fresh program, so no widgets, boxes or pictures carry over; its
            // destructor frees the pictures the layout loaded.
            TestApp fresh;
            messages.clear();
            openDisk(fresh, c.missing);
            buildLayout(fresh.state, *fresh.window);
            // Only boxes with this exact caption and text are counted, so other messages do not
            // change the tally.
            const auto boxes = std::count(messages.begin(), messages.end(), "ehh: VAD I HELLVETE");
            EXPECT_EQ(boxes, c.boxes) << c.name;
            EXPECT_EQ(fresh.state.rightMeter != nullptr, c.rightMeter) << c.name;
            EXPECT_EQ(fresh.state.leftMeter != nullptr, c.leftMeter) << c.name;
            // In every case both meters are left out, leaving the six buttons, the strip and the
            // back panel, with the back panel still last.
            EXPECT_EQ(widgetsInOrder(*fresh.window).size(), 8u) << c.name;
            EXPECT_EQ(widgetsInOrder(*fresh.window).back(), fresh.state.backPanel.get()) << c.name;
        }
    }

} // namespace
} // namespace app::testing
