// The screen layout: the ten widgets of the player window in their order,
// with their pictures and event slots. Window thread only (start-up).
#pragma once

#include "skin/EventSlot.h"

namespace skin {
class SkinWindow;
class Widget;
} // namespace skin

namespace app {

struct AppState;

struct ButtonPlace {
    const char* normalPicture;
    const char* pressedPicture;
    int x;
    int y;
    int width;
    int height;
    skin::EventHandler onClick;
};

// The six buttons in the order they are made: previous, stop, play, next, quit, minimise.
const ButtonPlace* buttonPlaces();

// Slot 0: the click handler on event 4, slot 1: the hand pointer on event 2,
// both with the state as argument; then the button joins the window.
void wireButton(skin::Widget& button, skin::EventHandler onClick, AppState& state, skin::SkinWindow& window);

// Loads the pointers and builds the six buttons, the right and the left level
// meter, the scroll strip and the back panel from the pictures of the state's
// archive, adding each to `window`. A level meter whose pictures are missing
// is reported ("VAD I HELLVETE") and left out.
void buildLayout(AppState& state, skin::SkinWindow& window);

} // namespace app
