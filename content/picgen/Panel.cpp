// Panel: panel background and robot frames.
#include "Panel.h"

#include "Shapes.h"
#include "SkinLayout.h"

#include <algorithm>
#include <utility>

namespace picgen {

namespace {

    constexpr int floorRow = 42;
    // The colour figure edges are smoothed against (the panel's at the robot's height).
    constexpr Colour panelAverage { 13, 22, 31, 255 };

    // Paints a part of the robot and records how much of each pixel it covers.
    template <typename Distance> void paintPart(Canvas& frame, const Colour& colour, const Distance& distance)
    {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const float cover = coverage(x, y, distance);
                if (cover <= 0)
                    continue;
                Colour& pixel = frame.at(x, y);
                const float alpha = std::max(pixel.alpha, cover * 255);
                frame.paint(x, y, colour, cover);
                pixel.alpha = alpha;
            }
    }

    bool mayShowFigurePixel(int x, int y)
    {
        if (y >= figureVisibleRows)
            return false;
        return y < figureMaskFromRow || x <= figureMaskLastColumn;
    }

} // namespace

Canvas paintPanelBackground()
{
    Canvas panel(backPanelRect.width, backPanelRect.height);
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            Colour colour = mix(Colour { 16, 26, 38, 255 }, Colour { 9, 16, 24, 255 }, y / 44.0f);
            if (y % 2 == 1)
                colour = scaled(colour, 0.86f);
            // Soft darkening towards the left and right ends.
            const float fromEnd = std::min(x, panel.width() - 1 - x) / 24.0f;
            colour = scaled(colour, 0.7f + 0.3f * clamp01(fromEnd));
            if (x % 13 == 6 && y % 13 == 6 && y < floorRow - 2)
                colour = added(colour, Colour { 0.6f, 1, 1.2f, 0 }, 14);
            if (y == floorRow)
                colour = mix(colour, Colour { 60, 130, 165, 255 }, 0.55f * (0.4f + 0.6f * clamp01(fromEnd)));
            if (y == floorRow + 1)
                colour = mix(colour, Colour { 40, 90, 120, 255 }, 0.25f);
            colour.alpha = 255;
            panel.at(x, y) = colour;
        }
    return panel;
}

Canvas paintFigureFrame(int frameIndex)
{
    Canvas frame(
        figureWidth, figureHeight, Colour { panelAverage.red, panelAverage.green, panelAverage.blue, 0 });
    const float phase = static_cast<float>(frameIndex) / figureFrameCount;
    const float swing = sineOfTurns(phase);
    // The body rises a pixel while the legs pass each other.
    const float bob = std::max(0.0f, cosineOfTurns(phase * 2)) * 1.0f;
    const float hipY = 33.5f - bob;

    const Colour chrome { 182, 192, 208, 255 };
    const Colour shade { 104, 114, 134, 255 };
    const Colour joint { 58, 64, 80, 255 };
    const Colour visor { 90, 235, 255, 255 };
    const Colour accent { 255, 150, 50, 255 };

    // Legs: the far leg first, darker; a foot lifts while it swings forward.
    for (int leg = 0; leg < 2; ++leg) {
        const float direction = leg == 0 ? -1.0f : 1.0f;
        const float reach = swing * direction * 5.0f;
        const float lift = std::max(0.0f, cosineOfTurns(phase) * direction) * 2.0f;
        const Point hip { 13.0f + direction * 1.5f, hipY };
        const Point knee { 13.0f + direction * 1.5f + reach * 0.6f, hipY + 4 - lift * 0.5f };
        const Point ankle { 13.0f + direction * 1.5f + reach, 40.0f - lift };
        const Colour legColour = leg == 0 ? shade : chrome;
        paintPart(frame, legColour, [&](Point p) { return capsuleDistance(p, hip, knee, 1.4f); });
        paintPart(frame, legColour, [&](Point p) { return capsuleDistance(p, knee, ankle, 1.3f); });
        paintPart(frame, leg == 0 ? joint : shade, [&](Point p) {
            return roundedBoxDistance(
                p, ankle.x - 2.0f, ankle.y - 0.5f, ankle.x + 3.5f, ankle.y + 1.8f, 0.8f);
        });
    }

    // Far arm behind the body.
    const Point shoulder { 13.0f, 26.5f - bob };
    paintPart(frame, shade, [&](Point p) {
        return capsuleDistance(p, shoulder, Point { 13.0f + swing * 3.0f, 32.0f - bob }, 1.2f);
    });

    // Body with a chest light.
    const float bodyTop = 24.5f - bob;
    paintPart(frame, chrome,
        [&](Point p) { return roundedBoxDistance(p, 7.5f, bodyTop, 19.5f, hipY + 1.0f, 2.5f); });
    paintPart(frame, shade,
        [&](Point p) { return roundedBoxDistance(p, 7.5f, hipY - 1.5f, 19.5f, hipY + 1.0f, 1.0f); });
    paintPart(frame, accent, [&](Point p) {
        return circleDistance(p, Point { 15.5f, bodyTop + 4.0f }, 1.3f);
    });

    // Head with a glowing visor looking ahead (to the right), and an antenna.
    const float headTop = 15.5f - bob;
    paintPart(frame, joint, [&](Point p) {
        return capsuleDistance(p, Point { 13.5f, headTop + 1 }, Point { 12.5f, headTop - 1.5f }, 0.6f);
    });
    paintPart(frame, accent, [&](Point p) {
        return circleDistance(p, Point { 12.3f, headTop - 1.5f }, 1.2f);
    });
    paintPart(frame, chrome,
        [&](Point p) { return roundedBoxDistance(p, 6.5f, headTop, 21.5f, headTop + 8.5f, 3.0f); });
    paintPart(frame, Colour { 20, 26, 36, 255 },
        [&](Point p) { return roundedBoxDistance(p, 13.5f, headTop + 2.5f, 21.0f, headTop + 6.0f, 1.5f); });
    paintPart(frame, visor,
        [&](Point p) { return roundedBoxDistance(p, 15.0f, headTop + 3.5f, 20.5f, headTop + 5.0f, 0.7f); });

    // Near arm in front, swinging opposite to the near leg.
    const Point hand { 13.0f - swing * 4.0f, 32.0f - bob };
    paintPart(frame, joint, [&](Point p) { return capsuleDistance(p, shoulder, hand, 1.5f); });
    paintPart(frame, shade, [&](Point p) { return capsuleDistance(p, shoulder, hand, 0.7f); });
    paintPart(frame, chrome, [&](Point p) { return circleDistance(p, hand, 1.5f); });

    // Pixels are either shown whole or not at all; a dark outline keeps the
    // robot apart from the title text it walks over.
    Canvas solid = frame;
    for (int y = 0; y < figureHeight; ++y)
        for (int x = 0; x < figureWidth; ++x)
            solid.at(x, y).alpha = frame.at(x, y).alpha >= 110 ? 255 : 0;
    Canvas outlined = solid;
    for (int y = 0; y < figureHeight; ++y)
        for (int x = 0; x < figureWidth; ++x) {
            if (solid.at(x, y).alpha != 0)
                continue;
            bool touches = false;
            for (const auto& [dx, dy] :
                { std::pair { -1, 0 }, std::pair { 1, 0 }, std::pair { 0, -1 }, std::pair { 0, 1 } })
                if (solid.contains(x + dx, y + dy) && solid.at(x + dx, y + dy).alpha != 0)
                    touches = true;
            if (touches)
                outlined.at(x, y) = Colour { 8, 11, 18, 255 };
        }
    for (int y = 0; y < figureHeight; ++y)
        for (int x = 0; x < figureWidth; ++x)
            if (!mayShowFigurePixel(x, y))
                outlined.at(x, y) = Colour { panelAverage.red, panelAverage.green, panelAverage.blue, 0 };
    return outlined;
}

} // namespace picgen
