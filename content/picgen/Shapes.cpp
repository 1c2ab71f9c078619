// Shapes: distance functions and the generator's deterministic maths.
#include "Shapes.h"

#include <cmath>

namespace picgen {

// Returns 0 for zero or negative input, so a difference that rounds slightly below zero gives 0
// rather than the NaN std::sqrt would return.
float squareRoot(float value)
{
    return value <= 0 ? 0 : std::sqrt(value);
}

float sineOfTurns(float turns)
{
    // Reduce to −0.5..0.5 turns, fold into −0.25..0.25, then a Taylor series
    // in radians, accurate to about 1e-6 there.
    float t = turns - static_cast<float>(static_cast<int>(turns));
    // The int cast truncates toward zero, so t keeps the sign of turns; these steps bring it into
    // −0.5..0.5. Example: 1.7 gives 0.7, then −0.3.
    if (t > 0.5f)
        t -= 1.0f;
    if (t < -0.5f)
        t += 1.0f;
    // Folding uses sin(0.5 − t) = sin(t). Example: −0.3 becomes −0.2, and both give about −0.951.
    if (t > 0.25f)
        t = 0.5f - t;
    if (t < -0.25f)
        t = -0.5f - t;
    const float x = t * 6.28318531f;
    const float x2 = x * x;
    // Horner form of the Taylor series up to x⁹/9!. The divisors 6, 20, 42 and 72 are 2·3, 4·5,
    // 6·7 and 8·9.
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f * (1.0f - x2 / 72.0f))));
}

float cosineOfTurns(float turns)
{
    // Cosine is the sine a quarter turn later.
    return sineOfTurns(turns + 0.25f);
}

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

float smoothStep(float edge0, float edge1, float value)
{
    // 0 below edge0 and 1 above edge1, with a Hermite curve in between.
    const float t = clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float circleDistance(Point p, Point centre, float radius)
{
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    return squareRoot(dx * dx + dy * dy) - radius;
}

float roundedBoxDistance(Point p, float left, float top, float right, float bottom, float radius)
{
    const float halfWidth = (right - left) / 2;
    const float halfHeight = (bottom - top) / 2;
    const float qx = std::fabs(p.x - (left + halfWidth)) - (halfWidth - radius);
    const float qy = std::fabs(p.y - (top + halfHeight)) - (halfHeight - radius);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    // Outside the shrunk inner box this is the Euclidean distance; inside, max(qx, qy) is
    // negative. Example: box 0..10 with radius 2 at (5, 5) gives qx = qy = −3, so −3 − 2 = −5.
    return squareRoot(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float rectDistance(Point p, const Rect& r, float grow, float radius)
{
    // A Rect of whole pixels ends at x + width, past its right() pixel.
    return roundedBoxDistance(p, r.x - grow, r.y - grow, r.x + r.width + grow, r.y + r.height + grow, radius);
}

float capsuleDistance(Point p, Point a, Point b, float radius)
{
    const float px = p.x - a.x;
    const float py = p.y - a.y;
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float lengthSquared = bx * bx + by * by;
    // A zero-length segment becomes a circle around a.
    const float h = lengthSquared > 0 ? clamp01((px * bx + py * by) / lengthSquared) : 0.0f;
    const float dx = px - bx * h;
    const float dy = py - by * h;
    return squareRoot(dx * dx + dy * dy) - radius;
}

namespace {

    float segmentDistanceSquared(Point p, Point a, Point b)
    {
        const float px = p.x - a.x;
        const float py = p.y - a.y;
        const float bx = b.x - a.x;
        const float by = b.y - a.y;
        const float h = clamp01((px * bx + py * by) / (bx * bx + by * by));
        const float dx = px - bx * h;
        const float dy = py - by * h;
        return dx * dx + dy * dy;
    }

    float cross(Point origin, Point a, Point b)
    {
        return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
    }

} // namespace

float triangleDistance(Point p, Point a, Point b, Point c)
{
    const float nearest = squareRoot(std::min({ segmentDistanceSquared(p, a, b),
        segmentDistanceSquared(p, b, c), segmentDistanceSquared(p, c, a) }));
    const float s1 = cross(a, b, p);
    const float s2 = cross(b, c, p);
    const float s3 = cross(c, a, p);
    // The point is inside if it lies on the same side of all three edges, whichever the winding;
    // points on an edge count as inside.
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -nearest : nearest;
}

float smoothUnion(float first, float second, float smoothness)
{
    const float h = clamp01(0.5f + 0.5f * (second - first) / smoothness);
    // Example: with first = second = 0 and smoothness 4, h = 0.5 and the result is −1, so the seam
    // bulges outward.
    return second + (first - second) * h - smoothness * h * (1.0f - h);
}

float hashNoise(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps modulo 2³², so the result is the same on every machine.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
        + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits are scaled, so both 0 and 1 can occur.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

} // namespace picgen
