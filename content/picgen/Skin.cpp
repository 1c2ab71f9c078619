// Skin: outline, rim glow, brushed body and the fixed decorations.
#include "Skin.h"

#include "Meters.h"
#include "PixelFont.h"
#include "Relief.h"
#include "SkinLayout.h"

#include <algorithm>
#include <cmath>

namespace picgen {

namespace {

    constexpr Point dishCentre { 210, 132 };
    constexpr Colour rimInner { 150, 230, 255, 255 };
    constexpr Colour rimOuter { 30, 140, 230, 255 };
    constexpr Colour glowCyan { 70, 200, 255, 255 };

    // Brushed dark metal, lighter at the top. The noise is keyed on the distance
    // from the vertical centre line so the bottom corners are mirror images.
    Colour metalAt(int x, int y)
    {
        const Colour top { 70, 78, 92, 255 };
        const Colour bottom { 30, 34, 44, 255 };
        const int mirroredX = std::min(x, skinWidth - 1 - x);
        const float streak = (hashNoise(0, y, 11) - 0.5f) * 7.0f
            + (hashNoise(mirroredX / 7, y, 12) - 0.5f) * 4.0f + (hashNoise(mirroredX, y, 13) - 0.5f) * 3.0f;
        return added(mix(top, bottom, static_cast<float>(y) / skinHeight), Colour { 1, 1, 1, 0 }, streak);
    }

    // Alpha and colour of the outline, rim and body; no decorations yet.
    void paintOutline(Canvas& skin)
    {
        for (int y = 0; y < skinHeight; ++y)
            for (int x = 0; x < skinWidth; ++x) {
                const Point centre { x + 0.5f, y + 0.5f };
                const float distance = skinOutlineDistance(centre);
                Colour& pixel = skin.at(x, y);
                if (distance <= -skinRimWidth) {
                    pixel = metalAt(x, y);
                    // The body's own rounded edge, lit from straight above so the
                    // left and right halves of the base stay mirror images.
                    const float depth = -distance - skinRimWidth;
                    if (depth < 6) {
                        const Point normal = distanceNormal(centre, skinOutlineDistance);
                        const float edge = 1.0f - depth / 6;
                        pixel = added(pixel, Colour { 1, 1, 1.1f, 0 }, -normal.y * 55.0f * edge * edge);
                        if (depth < 1)
                            pixel = mix(pixel, rimInner, 0.35f);
                    }
                    pixel.alpha = 255;
                    continue;
                }
                const float cover = clamp01(0.5f - distance);
                if (cover <= 0) {
                    pixel = Colour { 0, 0, 0, 0 };
                    continue;
                }
                // Across the rim: bright and nearly opaque inside, a thin cyan
                // haze at the outer edge, so the desktop shows through.
                const float across = clamp01((distance + skinRimWidth) / skinRimWidth);
                pixel = mix(rimInner, rimOuter, across);
                const float alpha = (225.0f - 185.0f * across) * cover;
                pixel.alpha = std::clamp(alpha, 1.0f, 254.0f);
            }
    }

    float dishRingDistance(Point p)
    {
        const float radius = squareRoot(
            (p.x - dishCentre.x) * (p.x - dishCentre.x) + (p.y - dishCentre.y) * (p.y - dishCentre.y));
        return std::fabs(radius - 89.0f) - 4.5f;
    }

    float distanceFromDishCentre(float x, float y)
    {
        return squareRoot((x - dishCentre.x) * (x - dishCentre.x) + (y - dishCentre.y) * (y - dishCentre.y));
    }

    // The speaker dish: a raised ring, a perforated grille, a glowing ring and the
    // hub with the disk's name cut into it.
    void paintDish(Canvas& skin)
    {
        const auto dish = [](Point p) { return circleDistance(p, dishCentre, 85); };
        paintBevelled(
            skin, 110, 32, 310, 232, dish,
            [](int x, int y) {
                const float fromCentre = distanceFromDishCentre(x + 0.5f, y + 0.5f) / 85.0f;
                return mix(Colour { 30, 36, 48, 255 }, Colour { 14, 17, 24, 255 }, fromCentre);
            },
            5, Relief::sunken, 40);

        // Grille holes on a staggered 5-pixel grid between hub and rim.
        constexpr float pitch = 5.0f;
        for (int row = -18; row <= 18; ++row)
            for (int column = -18; column <= 18; ++column) {
                const Point hole { dishCentre.x + column * pitch + ((row & 1) != 0 ? pitch / 2 : 0),
                    dishCentre.y + row * pitch * 0.866f };
                const float fromCentre = distanceFromDishCentre(hole.x, hole.y);
                if (fromCentre < 40 || fromCentre > 79)
                    continue;
                const int left = static_cast<int>(hole.x) - 3;
                const int top = static_cast<int>(hole.y) - 3;
                fillShape(skin, left, top, left + 6, top + 6, Colour { 60, 72, 90, 160 }, [hole](Point p) {
                    return circleDistance(p, Point { hole.x + 0.4f, hole.y + 0.6f }, 1.5f);
                });
                fillShape(skin, left, top, left + 6, top + 6, Colour { 3, 4, 7, 255 },
                    [hole](Point p) { return circleDistance(p, hole, 1.45f); });
            }

        paintBevelled(
            skin, 110, 32, 310, 232, dishRingDistance,
            [](int x, int y) {
                return added(metalAt(x, y), Colour { 1, 1, 1, 0 }, 14);
            },
            4, Relief::raised, 60);

        const auto glowRing
            = [](Point p) { return std::fabs(distanceFromDishCentre(p.x, p.y) - 34.0f) - 1.2f; };
        paintGlow(skin, 160, 82, 260, 182, glowRing, glowCyan, 6, 90);
        fillShape(skin, 160, 82, 260, 182, Colour { 150, 235, 255, 255 }, glowRing);

        const auto hub = [](Point p) { return circleDistance(p, dishCentre, 27); };
        paintBevelled(
            skin, 180, 102, 240, 162, hub,
            [](int x, int y) {
                const float fromLight = squareRoot((x - dishCentre.x + 10.0f) * (x - dishCentre.x + 10.0f)
                                            + (y - dishCentre.y + 12.0f) * (y - dishCentre.y + 12.0f))
                    / 48.0f;
                return mix(Colour { 130, 140, 158, 255 }, Colour { 40, 46, 58, 255 }, clamp01(fromLight));
            },
            3, Relief::raised, 50);
        engravePixelText(skin, 201, 124, "MUSIC", 0.9f);
        engravePixelText(skin, 203, 132, "DISK", 0.9f);
    }

    // A sunken channel under a group of buttons, following their rectangles.
    void paintButtonChannel(Canvas& skin, std::size_t first, std::size_t last)
    {
        const auto channel = [first, last](Point p) {
            float distance = 1e9f;
            for (std::size_t i = first; i <= last; ++i) {
                const float box = rectDistance(p, buttonPlaces[i].rect, 3, 5);
                distance = i == first ? box : smoothUnion(distance, box, 4.0f);
            }
            return distance;
        };
        int left = skinWidth;
        int top = skinHeight;
        int right = 0;
        int bottom = 0;
        for (std::size_t i = first; i <= last; ++i) {
            const Rect& r = buttonPlaces[i].rect;
            left = std::min(left, r.x - 5);
            top = std::min(top, r.y - 5);
            right = std::max(right, r.right() + 5);
            bottom = std::max(bottom, r.bottom() + 5);
        }
        paintBevelled(
            skin, left, top, right, bottom, channel,
            [](int, int) {
                return Colour { 16, 19, 26, 255 };
            },
            3, Relief::sunken, 55);
    }

    // The frame around the information panel, with a thin glowing inner line.
    void paintPanelBezel(Canvas& skin)
    {
        const Rect& panel = backPanelRect;
        paintBevelled(
            skin, panel.x - 10, panel.y - 10, panel.right() + 10, panel.bottom() + 10,
            [](Point p) { return rectDistance(p, backPanelRect, 7, 7); },
            [](int x, int y) {
                return added(metalAt(x, y), Colour { 1, 1, 1, 0 }, 10);
            },
            3, Relief::raised, 55);
        paintBevelled(
            skin, panel.x - 5, panel.y - 5, panel.right() + 5, panel.bottom() + 5,
            [](Point p) { return rectDistance(p, backPanelRect, 3, 3); },
            [](int, int) {
                return Colour { 8, 11, 16, 255 };
            },
            2, Relief::sunken, 40);
        const auto line = [](Point p) { return std::fabs(rectDistance(p, backPanelRect, 1, 1)) - 0.5f; };
        paintGlow(
            skin, panel.x - 5, panel.y - 5, panel.right() + 5, panel.bottom() + 5, line, glowCyan, 3, 70);
        fillShape(skin, panel.x - 2, panel.y - 2, panel.right() + 2, panel.bottom() + 2,
            Colour { 90, 200, 240, 255 }, line);
    }

    // The slot the program's scroll strip sits in. Its inside has the strip's own
    // colour, so the strip's transparent end columns continue it.
    void paintStripSlot(Canvas& skin)
    {
        const Rect& strip = scrollStripRect;
        paintBevelled(
            skin, strip.x - 5, strip.y - 5, strip.right() + 5, strip.bottom() + 5,
            [](Point p) {
                // One pixel less below: the rim starts soon under the strip.
                const Rect& r = scrollStripRect;
                return rectDistance(p, Rect { r.x, r.y, r.width, r.height - 1 }, 3, 3);
            },
            [](int, int) {
                return Colour { 8, 14, 20, 255 };
            },
            2, Relief::sunken, 45);
        const Colour inside { static_cast<float>(stripColour[0]), static_cast<float>(stripColour[1]),
            static_cast<float>(stripColour[2]), 255 };
        for (int y = strip.y; y <= strip.bottom(); ++y)
            for (int x = strip.x; x <= strip.right(); ++x) {
                // Darken towards both ends, where the strip itself is transparent.
                const int fromEnd = std::min(x - strip.x, strip.right() - x);
                skin.paint(x, y, scaled(inside, 0.55f + 0.45f * clamp01(fromEnd / 7.0f)), 1);
            }
    }

    void paintRivet(Canvas& skin, Point centre)
    {
        const int left = static_cast<int>(centre.x) - 4;
        const int top = static_cast<int>(centre.y) - 4;
        paintBevelled(
            skin, left, top, left + 8, top + 8, [centre](Point p) { return circleDistance(p, centre, 2.6f); },
            [](int x, int y) {
                return added(metalAt(x, y), Colour { 1, 1, 1, 0 }, 12);
            },
            2, Relief::raised, 70);
    }

} // namespace

float skinOutlineDistance(Point p)
{
    float distance = circleDistance(p, Point { 200, 140 }, 128);
    distance = smoothUnion(distance, capsuleDistance(p, Point { 320, 120 }, Point { 320, 168 }, 19), 10);
    // The pod of the transport buttons on the left.
    distance = smoothUnion(distance, capsuleDistance(p, Point { 106, 152 }, Point { 111, 226 }, 23), 12);
    distance = smoothUnion(distance, roundedBoxDistance(p, 56, 236, 294, 336, 22), 18);
    distance = smoothUnion(distance, roundedBoxDistance(p, 0, 329, 350, 368, 9), 14);
    return distance;
}

Canvas paintSkinBody()
{
    Canvas skin(skinWidth, skinHeight);
    paintOutline(skin);
    paintDish(skin);
    paintButtonChannel(skin, 0, 3);
    paintButtonChannel(skin, 4, 5);
    paintPanelBezel(skin);
    paintStripSlot(skin);
    for (const Point rivet : { Point { 70, 262 }, Point { 70, 312 }, Point { 280, 262 }, Point { 280, 312 } })
        paintRivet(skin, rivet);
    // Channel marks beside the meters, printed in the glow colour.
    drawPixelText(skin, 57, 351, "L", Colour { 80, 165, 210, 255 }, 1);
    drawPixelText(skin, 290, 351, "R", Colour { 80, 165, 210, 255 }, 1);
    paintMeterPods(skin);
    return skin;
}

} // namespace picgen
