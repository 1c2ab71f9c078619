// Buttons: cap shading and the transport, quit and minimise icons.
#include "Buttons.h"

#include "Relief.h"
#include "Shapes.h"

#include <algorithm>

namespace picgen {

namespace {

    // The icon's distance field in button-local coordinates.
    float iconDistance(ButtonIcon icon, float width, float height, Point p)
    {
        // Each icon is placed by fixed pixel offsets from the button's centre, so its size does
        // not change with the button's size.
        const float cx = width / 2;
        const float cy = height / 2;
        switch (icon) {
        case ButtonIcon::previous:
            // Taking the min of two distances joins the shapes. Here two triangles pointing left,
            // side by side, form the previous icon.
            return std::min(triangleDistance(
                                p, Point { cx - 4.5f, cy }, Point { cx, cy - 3.8f }, Point { cx, cy + 3.8f }),
                triangleDistance(
                    p, Point { cx, cy }, Point { cx + 4.5f, cy - 3.8f }, Point { cx + 4.5f, cy + 3.8f }));
        case ButtonIcon::stop:
            return roundedBoxDistance(p, cx - 3, cy - 3, cx + 3, cy + 3, 0.5f);
        case ButtonIcon::play:
            return triangleDistance(
                p, Point { cx - 2.8f, cy - 4 }, Point { cx - 2.8f, cy + 4 }, Point { cx + 3.8f, cy });
        case ButtonIcon::next:
            return std::min(triangleDistance(p, Point { cx - 5, cy - 4.2f }, Point { cx - 5, cy + 4.2f },
                                Point { cx, cy }),
                triangleDistance(p, Point { cx, cy - 4.2f }, Point { cx, cy + 4.2f }, Point { cx + 5, cy }));
        case ButtonIcon::quit:
            // Two round-ended strokes crossing on the diagonals make the quit cross.
            return std::min(
                capsuleDistance(p, Point { cx - 2.7f, cy - 2.7f }, Point { cx + 2.7f, cy + 2.7f }, 0.95f),
                capsuleDistance(p, Point { cx + 2.7f, cy - 2.7f }, Point { cx - 2.7f, cy + 2.7f }, 0.95f));
        case ButtonIcon::minimise:
            return capsuleDistance(p, Point { cx - 3, cy + 2.5f }, Point { cx + 3, cy + 2.5f }, 1.0f);
        }
        // A distance this large counts as far outside the shape, so an unknown icon paints
        // nothing.
        return 1e9f;
    }

} // namespace

void paintButton(Canvas& canvas, const ButtonPlace& place, ButtonState state, int originX, int originY)
{
    const Rect& r = place.rect;
    // Button rectangles are given in canvas-wide coordinates; subtracting the origin places them
    // on this canvas.
    const int left = r.x - originX;
    const int top = r.y - originY;
    const float width = static_cast<float>(r.width);
    const float height = static_cast<float>(r.height);
    const bool pressed = state == ButtonState::pressed;
    // A pressed cap shows its icon one pixel lower, as if pushed in.
    const float shift = pressed ? 1.0f : 0.0f;
    const auto cap = [&](Point p) {
        // The cap is inset one pixel on each side and rounded with a 2.5-pixel radius.
        return roundedBoxDistance(Point { p.x - left, p.y - top }, 1, 1, width - 1, height - 1, 2.5f);
    };
    const auto icon = [&](Point p) {
        return iconDistance(place.icon, width, height, Point { p.x - left, p.y - top - shift });
    };

    // The pressed cap is dark at the top and lighter at the bottom, the reverse of the raised
    // cap's gradient.
    const Colour capTop = pressed ? Colour { 40, 45, 56, 255 } : Colour { 104, 114, 132, 255 };
    const Colour capBottom = pressed ? Colour { 58, 64, 78, 255 } : Colour { 46, 52, 64, 255 };
    paintBevelled(
        canvas, left, top, left + r.width - 1, top + r.height - 1, cap,
        [&](int, int y) { return mix(capTop, capBottom, clamp01((y - top) / height)); }, 2,
        pressed ? Relief::sunken : Relief::raised, 45);

    const int right = left + r.width - 1;
    const int bottom = top + r.height - 1;
    if (pressed) {
        // Only on the cap: the pixels around it stay as the channel has them.
        paintGlow(
            canvas, left, top, right, bottom, [&](Point p) { return cap(p) > -1 ? 1e9f : icon(p); },
            Colour { 60, 190, 255, 255 }, 3.5f, 120);
        // The lit icon is filled after the glow so that it sits on top of it.
        fillShape(canvas, left, top, right, bottom, Colour { 175, 240, 255, 255 }, icon);
    } else {
        // Engraved: a light lower lip, then the groove in dim blue.
        fillShape(canvas, left, top, right, bottom, Colour { 150, 160, 178, 255 }, [&](Point p) {
            // Evaluating the icon one pixel higher draws the shape one pixel lower. The groove
            // filled next covers all of it except a light lower edge.
            return icon(Point { p.x, p.y - 1 });
        });
        fillShape(canvas, left, top, right, bottom, Colour { 52, 110, 170, 255 }, icon);
    }
}

} // namespace picgen
