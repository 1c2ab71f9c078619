// Widget: the per-frame render step (events, state machine, drawing).
#include "skin/Widget.h"

#include "platform/PixelWords.h"
#include "skin/PixelRows.h"
#include "skin/SkinWindow.h"

#include <algorithm>

namespace skin {
namespace {
} // namespace

Widget::Widget(int x_, int y_, int width_, int height_, const resources::ImageSet& images_, int kind_)
    : kind(kind_)
    , width(width_)
    , height(height_)
    , x(x_)
    , y(y_)
    , images(images_)
{
}

int Widget::render(SkinWindow& window, bool force)
{
    raiseEvent(widgetFrame);
    // Per-frame handlers may set dirty above, so the kind-3 test comes after.
    if (kind == widgetPicture && !dirty && !force)
        return 0;
    const std::int32_t oldState = state;
    state = widgetNormal;
    if (!enabled)
        return 0;

    const bool changed = updateState(window, oldState);
    if (state != oldState)
        raiseEvent(widgetStateChanged);

    const resources::Pixmap picture = pictureForState();
    if (picture == nullptr)
        return 0;
    const bool samePlace = rewritesReported && x == drawnX_ && y == drawnY_ && !window.drawEveryWidget
        && drawnPicture_ != nullptr;
    const bool skinHoldsLastDrawing = samePlace && picture == drawnPicture_;
    const bool knownSwap = samePlace && !pictureRewritten && swap.from == drawnPicture_ && swap.to == picture;
    if (knownSwap) {
        if (swap.part.left < swap.part.right && swap.part.top < swap.part.bottom)
            draw(window, picture, swap.part);
        drawnPicture_ = picture;
    } else if (!skinHoldsLastDrawing || pictureRewritten) {
        // Damages this widget's own area too.
        const bool everywhere = pictureRewritten && rewrittenEverywhere;
        const Changes changes = !everywhere ? Changes::search
            : opaqueEverywhere              ? Changes::wholeOpaque
                                            : Changes::whole;
        draw(window, picture, skinHoldsLastDrawing && !everywhere ? rewrittenPart : platform::Rectangle {},
            changes);
        drawnPicture_ = picture;
        drawnX_ = x;
        drawnY_ = y;
    }
    dirty = false;
    pictureRewritten = false;
    rewrittenEverywhere = false;
    opaqueEverywhere = false;
    rewrittenPart = {};
    swap = {};
    return changed ? 1 : 0;
}

platform::Rectangle Widget::skinArea(const SkinWindow& window) const
{
    // NOTE: a widget that starts left of or above the window is drawn from its
    // first picture column and row at the window edge, not clipped.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    return { x0, y0, std::min(x0 + width, window.width), std::min(y0 + height, window.height) };
}

bool Widget::updateState(const SkinWindow& window, std::int32_t oldState)
{
    const int dx = window.pointerX - x;
    const int dy = window.pointerY - y;
    // The widget's own left column and top row never count as inside.
    const bool inside = dx > 0 && dx < width && dy > 0 && dy < height;
    if (!inside)
        return oldState != widgetNormal;

    // NOTE: a widget without a normal picture has nothing to hit: treated as
    // transparent everywhere rather than read through a null picture.
    const bool opaque = images.normal != nullptr
        && images.normal[(static_cast<std::size_t>(dy) * static_cast<std::size_t>(width)
                             + static_cast<std::size_t>(dx))
                   * platform::bytesPerPixel
               + platform::alphaByte]
            != 0;
    if (!opaque) {
        if (window.leftButtonReleased)
            return false; // the state stays 0, whatever it was
        if (kind == widgetToggle)
            state = oldState;
        return state != oldState;
    }

    state = widgetHovered;
    if (oldState != widgetHovered)
        raiseEvent(widgetHover);
    if (window.leftButtonDown && !window.leftButtonReleased) {
        state = widgetPressed;
        if (oldState != widgetPressed)
            raiseEvent(widgetPress);
    }
    if (window.leftButtonReleased) {
        raiseEvent(widgetClick);
        if (kind == widgetToggle)
            state = oldState ^ 1;
        else if (kind == widgetResetAfterClick)
            state = widgetNormal;
    } else if (kind == widgetToggle) {
        state = oldState;
    }
    return state != oldState;
}

resources::Pixmap Widget::pictureForState() const
{
    switch (kind) {
    case widgetResetAfterClick:
    case widgetPlainButton:
    case widgetToggle:
        return state == widgetPressed ? images.pressed : images.normal;
    case widgetPicture:
        return images.normal;
    case widgetThreeStateButton:
        if (state == widgetPressed)
            return images.pressed;
        if (state == widgetHovered)
            return images.hover;
        return images.normal;
    default:
        return nullptr;
    }
}

void Widget::draw(
    SkinWindow& window, resources::Pixmap picture, const platform::Rectangle& part, Changes changes) const
{
    auto [x0, y0, x1, y1] = skinArea(window);
    // The picture's first column and row sit at (x0, y0) (see skinArea).
    const int pictureLeft = x0;
    const int pictureTop = y0;
    if (part.left < part.right && part.top < part.bottom) {
        x0 = std::max(x0, pictureLeft + part.left);
        y0 = std::max(y0, pictureTop + part.top);
        x1 = std::min(x1, pictureLeft + part.right);
        y1 = std::min(y1, pictureTop + part.bottom);
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    // Only the part that really changed goes on to the screen: the rows, and
    // in them the columns, from the first to the last changed pixel.
    const auto columns = static_cast<std::size_t>(x1 - x0);
    std::uint8_t* target = window.skinPixels
        + (static_cast<std::size_t>(y0) * static_cast<std::size_t>(window.width)
              + static_cast<std::size_t>(x0))
            * platform::bytesPerPixel;
    const std::uint8_t* source = picture
        + (static_cast<std::size_t>(y0 - pictureTop) * static_cast<std::size_t>(width)
              + static_cast<std::size_t>(x0 - pictureLeft))
            * platform::bytesPerPixel;
    const std::size_t targetStride = static_cast<std::size_t>(window.width) * platform::bytesPerPixel;
    const std::size_t sourceStride = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    const auto rows = static_cast<std::size_t>(y1 - y0);
    if (changes == Changes::wholeOpaque) {
        // The back buffer takes the converted pixels in the same pass.
        std::uint8_t* converted = window.backBuffer.bits != nullptr
            ? window.backBuffer.bits + (target - window.skinPixels)
            : nullptr;
        copyOpaqueRowsWhole(target, targetStride, source, sourceStride, columns, rows, converted);
        window.markChanged({ x0, y0, x1, y1 });
        if (converted != nullptr)
            window.markConverted({ x0, y0, x1, y1 });
        return;
    }
    if (changes == Changes::whole) {
        drawOpaqueRowsWhole(target, targetStride, source, sourceStride, columns, rows);
        window.markChanged({ x0, y0, x1, y1 });
        return;
    }
    const PixelBox changed = drawOpaqueRows(target, targetStride, source, sourceStride, columns, rows);
    if (!changed.empty())
        window.markChanged({ x0 + static_cast<int>(changed.left), y0 + static_cast<int>(changed.top),
            x0 + static_cast<int>(changed.right), y0 + static_cast<int>(changed.bottom) });
}

} // namespace skin
