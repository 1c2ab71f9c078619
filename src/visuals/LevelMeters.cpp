// Level meter composition and the per-frame picture choice.
#include "visuals/LevelMeters.h"

#include "resources/Pictures.h"
#include "skin/Widget.h"
#include "visuals/PixelAccess.h"

#include <algorithm>

namespace visuals {

namespace {

    // Channel levels per picture step: level 40 gives 40 / 16 = 2, so picture 2; level 100 gives
    // 6, which meterPictureIndex clamps to 5.
    constexpr std::int32_t levelStep = 16; // channel levels per meter picture
    // The level word holds the left channel in its low 16 bits and the right in its high 16 bits:
    // 0x00300010 gives right 48 (picture 3) and left 16 (picture 1).
    constexpr std::uint32_t leftChannelMask = 0xFFFF;
    constexpr int rightChannelShift = 16;

    enum class MeterSide { right, left };

    // Composition and measuring both refuse to work when any of the six pictures is null.
    bool allPresent(const MeterPictures& pictures)
    {
        return std::all_of(
            pictures.begin(), pictures.end(), [](resources::Pixmap picture) { return picture != nullptr; });
    }

    // Columns and rows of a meter that are never drawn, whatever the skin says.
    bool outsideOutline(MeterSide side, int x, int y)
    {
        // These cuts apply on top of the skin's own alpha, in meter coordinates, so both meters
        // lose a two- or three-pixel band on one corner side.
        constexpr int rightClearFrom = 50; // rows 30, 31 and columns 50, 51 of the right meter
        constexpr int rightClearRow = 30;
        constexpr int leftClearBelow = 3; // rows 0 to 2 and columns 0 to 2 of the left meter
        if (side == MeterSide::right)
            return y >= rightClearRow || x >= rightClearFrom;
        return y < leftClearBelow || x < leftClearBelow;
    }

    // Entry i is lit picture i + 1, so index - 1 selects the name in readLitPictures.
    constexpr const char* litPictureNames[] = { "eq_1.tga", "eq_2.tga", "eq_3.tga", "eq_4.tga", "eq_5.tga" };
    // Picture 0 starts as a copy of the first lit picture; composition turns it into the skin.
    constexpr const char* unlitPictureName = "eq_1.tga";

    resources::Pixmap readMeterPicture(resources::DataArchive& archive, const char* name)
    {
        return resources::loadTga24(archive, name, meterWidth, meterHeight);
    }

    void readLitPictures(resources::DataArchive& archive, MeterPictures& pictures)
    {
        for (int index = 1; index < meterPictureCount; ++index)
            pictures[static_cast<std::size_t>(index)] = readMeterPicture(archive, litPictureNames[index - 1]);
    }

    // Writes the alpha of every picture, picture 0 included, so after composition all six share
    // one outline; the lit pictures keep their own colours.
    void composeMeter(MeterPictures& pictures, const std::uint8_t* skin, MeterSide side)
    {
        const int skinLeft = side == MeterSide::right ? rightMeterX : leftMeterX;
        for (int y = 0; y < meterHeight; ++y) {
            for (int x = 0; x < meterWidth; ++x) {
                const std::uint8_t* skinPixel = pixelAt(skin, skinWidth, skinLeft + x, meterY + y);
                // The unlit picture is the skin itself, turned from blue-first to red-first.
                std::uint8_t* unlit = pixelAt(pictures[0], meterWidth, x, y);
                // Bytes 0 and 2 are swapped; byte 1 stays in place.
                unlit[0] = skinPixel[2];
                unlit[1] = skinPixel[1];
                unlit[2] = skinPixel[0];
                // A pixel is shown only where the skin is fully opaque and outsideOutline does not
                // exclude it.
                const bool shown = skinPixel[alphaByte] == opaqueAlpha && !outsideOutline(side, x, y);
                for (resources::Pixmap picture : pictures)
                    pixelAt(picture, meterWidth, x, y)[alphaByte] = shown ? opaqueAlpha : 0;
            }
        }
    }

    // The part of `to` whose drawing over `from` (both meter pictures, drawn
    // at one place) changes a pixel; empty when none.
    platform::Rectangle changedPart(resources::Pixmap from, resources::Pixmap to)
    {
        // The rectangle starts inverted (left at the width, right at 0), so the first changed
        // pixel sets all four edges through min and max.
        platform::Rectangle part { meterWidth, meterHeight, 0, 0 };
        for (int y = 0; y < meterHeight; ++y) {
            for (int x = 0; x < meterWidth; ++x) {
                const std::uint8_t* before = pixelAt(from, meterWidth, x, y);
                const std::uint8_t* after = pixelAt(to, meterWidth, x, y);
                // A pixel counts as unchanged only when `from` already shows it opaque in the same
                // colour; transparent pixels of `to` never count, because drawing them changes
                // nothing.
                const bool shownBefore = before[alphaByte] == opaqueAlpha && before[0] == after[0]
                    && before[1] == after[1] && before[2] == after[2];
                if (after[alphaByte] == opaqueAlpha && !shownBefore)
                    part = { std::min(part.left, x), std::min(part.top, y), std::max(part.right, x + 1),
                        std::max(part.bottom, y + 1) };
            }
        }
        // With no changed pixel, left stays above right and a default rectangle is returned; that
        // is always the case for from == to.
        return part.left < part.right ? part : platform::Rectangle {};
    }

    void showPicture(LevelMeter& meter, int index)
    {
        if (meter.widget == nullptr)
            return;
        const resources::Pixmap chosen = meter.pictures[static_cast<std::size_t>(index)];
        skin::Widget& widget = *meter.widget;
        if (widget.images.normal != chosen) {
            // When the widget shows a picture from outside this meter, no swap is recorded and the
            // whole picture is redrawn.
            const auto shown = std::find(meter.pictures.begin(), meter.pictures.end(), widget.images.normal);
            if (meter.changesMeasured && shown != meter.pictures.end()) {
                const auto from = static_cast<std::size_t>(shown - meter.pictures.begin());
                // The swap pairs the old and new picture with the part measured in advance for
                // that exact pair.
                widget.swap = { *shown, chosen, meter.changes[from][static_cast<std::size_t>(index)] };
            }
            widget.images.normal = chosen;
            widget.dirty = true;
        }
    }

    void updateMeter(Visuals& visuals, MeterSide side)
    {
        int index = 0;
        // A missing hiddenMode hook counts as not hidden; a missing channelLevel hook reads as
        // level 0, which selects picture 0.
        const bool hidden = visuals.hooks.hiddenMode && visuals.hooks.hiddenMode();
        if (!hidden) {
            // Each handler reads the level itself and stores it in visuals.level, so the two
            // meters may see different samples within one frame.
            visuals.level = visuals.hooks.channelLevel ? visuals.hooks.channelLevel() : 0;
            if (side == MeterSide::right) {
                visuals.rightLevel = static_cast<std::int32_t>(visuals.level >> rightChannelShift);
                index = meterPictureIndex(visuals.rightLevel);
            } else {
                visuals.leftLevel = static_cast<std::int32_t>(visuals.level & leftChannelMask);
                index = meterPictureIndex(visuals.leftLevel);
            }
        }
        showPicture(side == MeterSide::right ? visuals.rightMeter : visuals.leftMeter, index);
    }

} // namespace

MeterPictures readRightMeterPictures(resources::DataArchive& archive)
{
    MeterPictures pictures {};
    readLitPictures(archive, pictures);
    // Picture 0 is read last here and first in the left reader; the read order is the only
    // difference between the two readers.
    pictures[0] = readMeterPicture(archive, unlitPictureName);
    return pictures;
}

MeterPictures readLeftMeterPictures(resources::DataArchive& archive)
{
    MeterPictures pictures {};
    pictures[0] = readMeterPicture(archive, unlitPictureName);
    readLitPictures(archive, pictures);
    return pictures;
}

int composeRightMeter(MeterPictures& pictures, const std::uint8_t* skin)
{
    if (skin == nullptr || !allPresent(pictures))
        return 0;
    composeMeter(pictures, skin, MeterSide::right);
    return 1;
}

int composeLeftMeter(MeterPictures& pictures, const std::uint8_t* skin)
{
    if (skin == nullptr || !allPresent(pictures))
        return 0;
    // The lit steps mirror those of the right meter; the unlit picture is the skin.
    for (int index = 1; index < meterPictureCount; ++index)
        resources::mirrorRows(pictures[static_cast<std::size_t>(index)], meterWidth, meterHeight);
    // Mirroring comes before composition, so the left outline applies to the mirrored pictures;
    // picture 0 is not mirrored because composition overwrites its colour with the skin.
    composeMeter(pictures, skin, MeterSide::left);
    return 1;
}

void measurePictureChanges(LevelMeter& meter)
{
    // When this is false, the changes table is left untouched and showPicture records no swaps.
    meter.changesMeasured = allPresent(meter.pictures);
    if (!meter.changesMeasured)
        return;
    // Fills all 6 × 6 pairs; the diagonal entries come out empty.
    for (std::size_t from = 0; from < meter.pictures.size(); ++from)
        for (std::size_t to = 0; to < meter.pictures.size(); ++to)
            meter.changes[from][to] = changedPart(meter.pictures[from], meter.pictures[to]);
}

int meterPictureIndex(std::int32_t channelLevel)
{
    // Division truncates toward zero, so level -5 gives 0 and level -20 gives -1; the clamp raises
    // -1 to 0.
    return std::clamp(channelLevel / levelStep, 0, meterPictureCount - 1);
}

// The time argument is ignored; a null record does nothing.
void updateRightMeter(void* visuals, std::uint32_t)
{
    if (visuals != nullptr)
        updateMeter(*static_cast<Visuals*>(visuals), MeterSide::right);
}

void updateLeftMeter(void* visuals, std::uint32_t)
{
    if (visuals != nullptr)
        updateMeter(*static_cast<Visuals*>(visuals), MeterSide::left);
}

} // namespace visuals
