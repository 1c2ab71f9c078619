// Relief: bevelled shapes (raised or sunken) and soft glows, the building
// blocks of the metal look.
#pragma once

#include "Canvas.h"
#include "Shapes.h"

namespace picgen {

enum class Relief { raised, sunken };

// Outward unit normal of a distance field at p (central differences).
template <typename Distance> Point distanceNormal(Point p, const Distance& distance)
{
    constexpr float step = 0.5f;
    const float dx = distance(Point { p.x + step, p.y }) - distance(Point { p.x - step, p.y });
    const float dy = distance(Point { p.x, p.y + step }) - distance(Point { p.x, p.y - step });
    const float length = squareRoot(dx * dx + dy * dy);
    if (length <= 0)
        return Point { 0, 0 };
    return Point { dx / length, dy / length };
}

// Light for a bevel facing `normal`: the light comes from above and a little
// from the left; raised edges catch it on top, sunken ones at the bottom.
float bevelLight(Point normal, Relief relief);

// Fills the shape with `surface(x, y)` and shades a bevel `bevelWidth` pixels
// wide along its edge by `strength` (colour units at the very edge).
template <typename Distance, typename Surface>
void paintBevelled(Canvas& canvas, int left, int top, int right, int bottom, const Distance& distance,
    const Surface& surface, float bevelWidth, Relief relief, float strength)
{
    for (int y = std::max(top, 0); y <= std::min(bottom, canvas.height() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, canvas.width() - 1); ++x) {
            const float cover = coverage(x, y, distance);
            if (cover <= 0)
                continue;
            const Point centre { x + 0.5f, y + 0.5f };
            Colour colour = surface(x, y);
            const float depth = -distance(centre);
            if (depth < bevelWidth) {
                const float edge = 1.0f - clamp01(depth / bevelWidth);
                const float light = bevelLight(distanceNormal(centre, distance), relief);
                colour = added(colour, Colour { 1, 1, 1.08f, 0 }, light * strength * edge);
            }
            canvas.paint(x, y, colour, cover);
        }
}

// Adds light of `colour` around a shape, fading to nothing `radius` pixels out
// (and at full strength inside it).
template <typename Distance>
void paintGlow(Canvas& canvas, int left, int top, int right, int bottom, const Distance& distance,
    const Colour& colour, float radius, float strength)
{
    for (int y = std::max(top, 0); y <= std::min(bottom, canvas.height() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, canvas.width() - 1); ++x) {
            const float d = distance(Point { x + 0.5f, y + 0.5f });
            const float fall = 1.0f - clamp01(d / radius);
            if (fall <= 0)
                continue;
            Colour& pixel = canvas.at(x, y);
            const float alpha = pixel.alpha;
            pixel = added(pixel, colour, fall * fall * strength / 255.0f);
            pixel.alpha = alpha;
        }
}

} // namespace picgen
