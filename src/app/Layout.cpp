// The layout step: buttons, level meters, scroll strip and back panel.
#include "app/Layout.h"

#include "app/AppState.h"
#include "app/PlaybackHandlers.h"
#include "app/Pointers.h"
#include "app/QuitApp.h"
#include "app/TrayIconHandlers.h"
#include "platform/MessageBox.h"
#include "resources/Pictures.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"
#include "visuals/HiddenScreen.h"
#include "visuals/InfoPanel.h"
#include "visuals/LevelMeters.h"

#include <initializer_list>

namespace app {
namespace {
    // Each row gives the normal and pressed picture, then x, y, width and height, then the click
    // handler. For example, the previous button sits at x 98, y 150 and is 13 wide and 26 high.
    // The row order is also the slot order in state.buttons and state.buttonImages.
    constexpr ButtonPlace places[buttonCount] = {
        { "prev1.tga", "prev2.tga", 98, 150, 13, 26, previousTuneHandler },
        { "stop_1.tga", "stop_2.tga", 98, 176, 12, 19, stopTuneHandler },
        { "play_1.tga", "play_2.tga", 99, 195, 13, 15, playTuneHandler },
        { "next_1.tga", "next_2.tga", 101, 209, 17, 24, nextTuneHandler },
        { "quit_1.tga", "quit_2.tga", 314, 121, 13, 16, quitApp },
        { "mini_1.tga", "mini_2.tga", 313, 152, 13, 16, minimiseToTray },
    };

    // These are indices into a meter's picture array. The first three are the widget's three image
    // states; meterFourthStep is only tested for presence.
    constexpr int meterUnlit = 0;
    constexpr int meterSecond = 1;
    constexpr int meterThird = 2;
    constexpr int meterFourthStep = 4;

    // Reports each listed picture that is missing; true when all are there.
    bool meterPicturesPresent(const visuals::MeterPictures& pictures, std::initializer_list<int> tested)
    {
        // Every listed index is checked, so one box appears per missing picture rather than
        // stopping at the first.
        bool present = true;
        for (const int index : tested) {
            if (pictures[static_cast<std::size_t>(index)] == nullptr) {
                platform::showMessageBox("VAD I HELLVETE", "ehh");
                present = false;
            }
        }
        return present;
    }

    // The image set takes pictures 0, 1 and 2 of the meter. The caller owns the returned widget.
    std::unique_ptr<skin::Widget> makeMeterWidget(visuals::LevelMeter& meter, int x)
    {
        auto widget
            = std::make_unique<skin::Widget>(x, visuals::meterY, visuals::meterWidth, visuals::meterHeight,
                resources::ImageSet {
                    meter.pictures[meterUnlit], meter.pictures[meterSecond], meter.pictures[meterThird] },
                skin::widgetPicture);
        // The meter keeps a non-owning pointer to its widget. The owning unique_ptr ends up in
        // AppState.
        meter.widget = widget.get();
        // A change of picture then draws only what differs.
        visuals::measurePictureChanges(meter);
        return widget;
    }

    void buildRightMeter(AppState& state, skin::SkinWindow& window)
    {
        visuals::LevelMeter& meter = state.visuals.rightMeter;
        meter.pictures = visuals::readRightMeterPictures(state.archive);
        // The result only drives the messages. Whether the meter is built depends on the
        // composition below, which draws into the shared skin pixmap.
        meterPicturesPresent(meter.pictures, { meterFourthStep, meterUnlit });
        if (visuals::composeRightMeter(meter.pictures, state.skinPixmap) == 0)
            return; // cannot be composed from missing pictures: no right meter
        // This is reached only when composition succeeded, so state.rightMeter stays null
        // otherwise.
        state.rightMeter = makeMeterWidget(meter, visuals::rightMeterX);
        // Slot 0 runs updateRightMeter on every frame, with the visuals state as its argument.
        state.rightMeter->setEventSlot(0, visuals::updateRightMeter, &state.visuals, skin::widgetFrame);
        window.addWidget(*state.rightMeter);
    }

    void buildLeftMeter(AppState& state, skin::SkinWindow& window)
    {
        visuals::LevelMeter& meter = state.visuals.leftMeter;
        meter.pictures = visuals::readLeftMeterPictures(state.archive);
        // The left meter tests all four pictures, while the right meter tests only the fourth step
        // and the unlit one.
        meterPicturesPresent(meter.pictures, { meterFourthStep, meterUnlit, meterSecond, meterThird });
        if (visuals::composeLeftMeter(meter.pictures, state.skinPixmap) == 0)
            return;
        state.leftMeter = makeMeterWidget(meter, visuals::leftMeterX);
        state.leftMeter->setEventSlot(0, visuals::updateLeftMeter, &state.visuals, skin::widgetFrame);
        window.addWidget(*state.leftMeter);
    }

    void buildScrollStrip(AppState& state, skin::SkinWindow& window)
    {
        visuals::InfoPanel& panel = state.visuals.panel;
        // The strip pixmap must exist before the widget is made, because the widget's image set is
        // taken from panel.stripPixmap.
        visuals::createStripPixmap(state.visuals);
        // All three image states use the same pixmap, so hovering or pressing leaves the strip
        // unchanged.
        state.scrollStrip = std::make_unique<skin::Widget>(visuals::stripX, visuals::stripY,
            visuals::stripWidth, visuals::stripHeight,
            resources::ImageSet { panel.stripPixmap, panel.stripPixmap, panel.stripPixmap },
            skin::widgetPicture);
        panel.scrollStrip = state.scrollStrip.get();
        state.scrollStrip->setEventSlot(0, visuals::updateInfoPanel, &state.visuals, skin::widgetFrame);
        window.addWidget(*state.scrollStrip);
    }

    void buildBackPanel(AppState& state, skin::SkinWindow& window)
    {
        visuals::InfoPanel& panel = state.visuals.panel;
        // This fills panel.backPanelPixmap, which the widget below takes for all three of its
        // states.
        visuals::readPanelPictures(panel, state.archive);
        state.backPanel = std::make_unique<skin::Widget>(visuals::panelX, visuals::panelY,
            visuals::panelWidth, visuals::panelHeight,
            resources::ImageSet { panel.backPanelPixmap, panel.backPanelPixmap, panel.backPanelPixmap },
            skin::widgetPicture);
        panel.backPanel = state.backPanel.get();
        // The hover handler gets the whole AppState, but the click handler in slot 1 gets only the
        // visuals.
        state.backPanel->setEventSlot(0, panelHoverPointer, &state, skin::widgetHover);
        state.backPanel->setEventSlot(1, visuals::onBackPanelClick, &state.visuals, skin::widgetClick);
        window.addWidget(*state.backPanel);
    }
} // namespace

// The table has buttonCount rows in static storage, so the pointer stays valid for the whole run.
const ButtonPlace* buttonPlaces()
{
    return places;
}

void wireButton(skin::Widget& button, skin::EventHandler onClick, AppState& state, skin::SkinWindow& window)
{
    button.setEventSlot(0, onClick, &state, skin::widgetClick);
    button.setEventSlot(1, showHandPointer, &state, skin::widgetHover);
    window.addWidget(button);
}

void buildLayout(AppState& state, skin::SkinWindow& window)
{
    // The pointers are loaded before any widget joins the window.
    loadPointers(state);
    for (int index = 0; index < buttonCount; ++index) {
        const ButtonPlace& place = places[index];
        const auto slot = static_cast<std::size_t>(index);
        // Each button's normal and pressed pictures are read from the archive at the size its row
        // gives.
        state.buttonImages[slot] = resources::makeImageSet(
            state.archive, place.normalPicture, place.pressedPicture, place.width, place.height);
        state.buttons[slot] = std::make_unique<skin::Widget>(place.x, place.y, place.width, place.height,
            state.buttonImages[slot], skin::widgetThreeStateButton);
        wireButton(*state.buttons[slot], place.onClick, state, window);
    }
    // The order of these calls sets the order of the window's widget list: the six buttons, then
    // the right meter, the left meter, the strip and the back panel.
    buildRightMeter(state, window);
    buildLeftMeter(state, window);
    buildScrollStrip(state, window);
    buildBackPanel(state, window);
    // The buttons' pictures never change, the meters swap theirs (never
    // rewritten once composed and measured) and the panel's frame handler
    // reports what it rewrites: every widget may leave out drawings that
    // would change nothing.
    for (skin::WidgetNode* node = window.widgets.head().next; node != nullptr; node = node->next)
        node->widget->rewritesReported = true;
}

} // namespace app
