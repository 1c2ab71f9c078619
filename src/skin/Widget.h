// Widget: a picture element of the skin window with a kind, a state and ten
// event slots; rendered by the window on every redraw.
#pragma once

#include "platform/WindowTypes.h"
#include "resources/Pixmap.h"
#include "skin/EventSlot.h"

#include <cstdint>

namespace skin {

class SkinWindow;

// Widget kinds: which picture is drawn and which state rule applies.
enum WidgetKind : std::int32_t {
    widgetResetAfterClick = 1, // pressed picture in state 1; back to 0 after a click
    widgetPlainButton = 2, // pressed picture in state 1
    widgetPicture = 3, // normal picture; rendered only when dirty or forced
    widgetThreeStateButton = 4, // normal, pressed or hover picture by state
    widgetToggle = 5, // a click toggles between 0 and 1
};

// Widget states.
enum WidgetState : std::int32_t {
    widgetNormal = 0,
    widgetPressed = 1,
    widgetHovered = 2,
};

// Widget event codes.
enum WidgetEvent : std::int32_t {
    widgetStateChanged = 1,
    widgetHover = 2,
    widgetPress = 3,
    widgetClick = 4,
    widgetFrame = 7,
};

class alignas(64) Widget {
public:
    // Copies the three picture references; kind 1..5; enabled, state 0, dirty.
    Widget(int x, int y, int width, int height, const resources::ImageSet& images, int kind);

    int setEventSlot(int index, EventHandler handler, void* argument, std::int32_t code)
    {
        return slots.setEventSlot(index, handler, argument, code);
    }
    void raiseEvent(std::int32_t code) const { slots.raiseEvent(code); }

    // The per-frame step: events, state machine, drawing into the window's skin
    // pixels. Returns 1 when the state changed (except where a release over a
    // transparent pixel or a missing picture returns 0), else 0.
    int render(SkinWindow& window, bool force);

    // The part of the window's skin the widget draws into (clipped to it).
    platform::Rectangle skinArea(const SkinWindow& window) const;
    // Something else has written into the widget's part of the skin since it
    // last drew: its next render draws again.
    void skinDamaged() { drawnPicture_ = nullptr; }

    // Fields are public: per-frame handlers set `dirty` and swap `images.normal`.
    // What every render reads comes first and shares one cache line with
    // the picture last drawn (the widget is aligned to a line): a widget
    // with nothing to do touches that line, the next and nothing else.
    std::int32_t kind = 0;
    std::int32_t state = 0; // 0 normal, 1 pressed, 2 hover
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool dirty = true;
    bool enabled = true;
    // Set by an owner that sets pictureRewritten whenever it rewrites one of
    // the widget's pictures in place (the same pixmap, new pixels). Such a
    // widget draws only when its picture, its place or the skin beneath it
    // changed; any other draws on every render.
    bool rewritesReported = false;
    bool pictureRewritten = true;
    // With pictureRewritten and an empty rewrittenPart: nearly every pixel
    // of the picture changed, so it is drawn whole without the search for
    // what changed, and its whole area counts as changed. Each render clears it.
    bool rewrittenEverywhere = false;
    // With rewrittenEverywhere: the picture's alpha is 255 at every pixel,
    // so it is copied without the test of each pixel's alpha. Each render
    // clears it.
    bool opaqueEverywhere = false;
    resources::ImageSet images; // red-first pictures, shared, not owned

private:
    // What the skin holds at skinArea from this widget's last drawing: the
    // picture and the place it was drawn at. A render that would draw the
    // same unchanged picture at the same place, over pixels nobody else has
    // written since, would change nothing and is left out. Null: draw.
    resources::Pixmap drawnPicture_ = nullptr;
    std::int32_t drawnX_ = 0;
    std::int32_t drawnY_ = 0;

public:
    // With pictureRewritten: the part of the picture that was rewritten, in
    // picture coordinates; empty means all of it. A widget whose skin still
    // holds the rest of its picture draws only this part. Each render clears it.
    platform::Rectangle rewrittenPart {};
    // Set by an owner (with rewritesReported) that swaps images.normal for a
    // picture it has compared with the one before: while the skin holds
    // `from` as this widget last drew it, drawing `to` changes nothing
    // outside `part` (picture coordinates; empty: nothing at all), so only
    // that part is drawn. Any other render draws as usual. Each render clears it.
    struct PictureSwap {
        resources::Pixmap from = nullptr;
        resources::Pixmap to = nullptr;
        platform::Rectangle part {};
    };
    PictureSwap swap;
    EventSlots slots;

private:
    // The picture for the current kind and state; null when there is none.
    resources::Pixmap pictureForState() const;
    // Works out the state from the window's pointer and button flags and
    // raises events 2, 3 and 4; returns whether the state changed.
    bool updateState(const SkinWindow& window, std::int32_t oldState);
    // Draws `part` of the picture (picture coordinates; empty: all of it).
    // Only the box of pixels that changed counts as changed, unless
    // `whole`: then the part is drawn without that search and counts whole;
    // `wholeOpaque` the same for a picture opaque everywhere.
    enum class Changes { search, whole, wholeOpaque };
    void draw(SkinWindow& window, resources::Pixmap picture, const platform::Rectangle& part,
        Changes changes = Changes::search) const;
};

} // namespace skin
