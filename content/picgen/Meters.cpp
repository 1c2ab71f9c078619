// Meters: a wedge-shaped glass window with five rising bars of LED segments.
#include "Meters.h"

#include "Relief.h"
#include "Shapes.h"
#include "SkinLayout.h"

#include <algorithm>
#include <array>

namespace picgen {

namespace {

    // Meter-local geometry (the right meter; the left one is its mirror image).
    constexpr int barCount = 5;
    constexpr int barLeft = 7; // first bar's left column
    constexpr int barWidth = 5;
    constexpr int barPitch = 7; // bar width plus a 2-pixel gap
    constexpr int barBottomRow = 24; // lowest lit row
    constexpr int segmentRows = 2;
    constexpr int segmentPitch = 3; // two lit rows and one dark
    constexpr int firstBarSegments = 2;

    constexpr std::array<Colour, barCount> barColours { {
        { 40, 215, 175, 255 },
        { 60, 220, 240, 255 },
        { 120, 195, 255, 255 },
        { 255, 190, 80, 255 },
        { 255, 80, 100, 255 },
    } };

    // The glass window: a wedge whose top edge rises towards the outer corner.
    float podDistance(Point p)
    {
        const float box = roundedBoxDistance(p, 4, 2, 44, 27, 3);
        // Top edge through (9, 18) and (37, 6), as a signed distance.
        const float slope = (6.0f - 18.0f) / (37.0f - 9.0f);
        const float lineValue = (18.0f + slope * (p.x - 9.0f)) - p.y; // > 0 below the line
        const float normalLength = squareRoot(1.0f + slope * slope);
        return std::max(box, lineValue / normalLength);
    }

    int barSegments(int bar)
    {
        return firstBarSegments + bar;
    }

    Rect segmentRect(int bar, int segment)
    {
        const int bottom = barBottomRow - segment * segmentPitch;
        return Rect { barLeft + bar * barPitch, bottom - segmentRows + 1, barWidth, segmentRows };
    }

    float segmentDistance(Point p, const Rect& r)
    {
        return rectDistance(p, r, 0, 0.6f);
    }

    void paintPod(Canvas& corner)
    {
        const auto frame = [](Point p) { return podDistance(p) - 2.0f; };
        paintBevelled(
            corner, 0, 0, 51, 31, frame,
            [&corner](int x, int y) {
                return added(corner.at(x, y), Colour { 1, 1, 1, 0 }, 8);
            },
            2, Relief::raised, 50);
        paintBevelled(
            corner, 0, 0, 51, 31, podDistance,
            [](int, int y) {
                return mix(Colour { 6, 10, 16, 255 }, Colour { 12, 20, 28, 255 }, y / 31.0f);
            },
            2, Relief::sunken, 35);
        for (int bar = 0; bar < barCount; ++bar)
            for (int segment = 0; segment < barSegments(bar); ++segment) {
                const Rect r = segmentRect(bar, segment);
                fillShape(corner, r.x - 1, r.y - 1, r.right() + 1, r.bottom() + 1,
                    mix(Colour { 22, 34, 44, 255 }, barColours[bar], 0.12f),
                    [&r](Point p) { return segmentDistance(p, r); });
            }
    }

} // namespace

void paintMeterPods(Canvas& skin)
{
    Canvas corner
        = skin.crop(rightMeterRect.x, rightMeterRect.y, rightMeterRect.width, rightMeterRect.height);
    const Canvas bare = corner;
    paintPod(corner);
    // Only where the skin is fully opaque: the rim keeps its own colours.
    for (int y = 0; y < corner.height(); ++y)
        for (int x = 0; x < corner.width(); ++x)
            if (bare.at(x, y).alpha < 255)
                corner.at(x, y) = bare.at(x, y);
    skin.place(corner, rightMeterRect.x, rightMeterRect.y);
    skin.place(corner.mirrored(), leftMeterRect.x, leftMeterRect.y);
}

Canvas paintMeterLevel(const Canvas& skin, int level)
{
    Canvas picture
        = skin.crop(rightMeterRect.x, rightMeterRect.y, rightMeterRect.width, rightMeterRect.height);
    for (int bar = 0; bar < std::min(level, barCount); ++bar) {
        const Colour& colour = barColours[bar];
        for (int segment = 0; segment < barSegments(bar); ++segment) {
            const Rect r = segmentRect(bar, segment);
            const auto shape = [&r](Point p) { return segmentDistance(p, r); };
            // Light spills onto the glass around a lit segment, not onto the metal.
            paintGlow(
                picture, r.x - 3, r.y - 3, r.right() + 3, r.bottom() + 3,
                [&shape](Point p) { return std::max(shape(p), podDistance(p) > 0 ? 1e9f : -1e9f); },
                scaled(colour, 0.5f), 3.0f, 110);
            fillShape(picture, r.x - 1, r.y - 1, r.right() + 1, r.bottom() + 1, colour, shape);
            // A hot core on the upper row of each segment.
            for (int x = r.x + 1; x < r.right(); ++x)
                picture.paint(x, r.y, Colour { 255, 255, 255, 255 }, 0.35f);
        }
    }
    return picture;
}

} // namespace picgen
