// Shapes: signed distance functions, deterministic maths and anti-aliased
// filling for the picture generator. Distances are in pixels, negative inside.
//
// NOTE: only +, −, ×, ÷ and sqrt are used (and the build turns off contraction
// into fused multiply-add), so every picture comes out byte for byte the same
// on every machine; the library's sin/cos/pow may differ between versions.
#pragma once

#include "Canvas.h"
#include "SkinLayout.h"

#include <algorithm>
#include <cstdint>

namespace picgen {

struct Point {
    float x = 0;
    float y = 0;
};

float squareRoot(float value);
// Sine of a whole number of turns' fraction: sineOfTurns(0.25) = 1.
float sineOfTurns(float turns);
float cosineOfTurns(float turns);
float smoothStep(float edge0, float edge1, float value);
float clamp01(float value);

float circleDistance(Point p, Point centre, float radius);
// A rectangle with rounded corners, given by its outer edges.
float roundedBoxDistance(Point p, float left, float top, float right, float bottom, float radius);
// The rectangle of whole pixels `r`, grown by `grow` on every side, with
// corners rounded by `radius`.
float rectDistance(Point p, const Rect& r, float grow, float radius);
// A segment from a to b thickened by `radius` (a stadium).
float capsuleDistance(Point p, Point a, Point b, float radius);
// A triangle with corners a, b, c (either winding).
float triangleDistance(Point p, Point a, Point b, Point c);
// Union that rounds the seam over `smoothness` pixels.
float smoothUnion(float first, float second, float smoothness);

// Deterministic value in 0..1 for an integer position and seed.
float hashNoise(int x, int y, std::uint32_t seed);

// Area of pixel (x, y) inside the shape, sampled on a 4 × 4 grid.
template <typename Distance> float coverage(int x, int y, const Distance& distance)
{
    constexpr int samples = 4;
    int inside = 0;
    for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
            const Point p { x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples };
            if (distance(p) < 0)
                ++inside;
        }
    return static_cast<float>(inside) / (samples * samples);
}

// Paints `colour` into every pixel of the box (left, top)–(right, bottom) by
// the pixel's coverage of the shape.
template <typename Distance>
void fillShape(
    Canvas& canvas, int left, int top, int right, int bottom, const Colour& colour, const Distance& distance)
{
    for (int y = std::max(top, 0); y <= std::min(bottom, canvas.height() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, canvas.width() - 1); ++x)
            canvas.paint(x, y, colour, coverage(x, y, distance));
}

} // namespace picgen
