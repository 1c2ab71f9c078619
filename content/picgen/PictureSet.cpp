// PictureSet: assembles the skin, buttons, meters, figure and panel pictures.
#include "PictureSet.h"

#include "Buttons.h"
#include "Meters.h"
#include "Panel.h"
#include "Skin.h"
#include "SkinLayout.h"

namespace picgen {

std::vector<Picture> generatePictures()
{
    const Canvas body = paintSkinBody();
    Canvas skin = body;
    // Later buttons cover earlier ones, as in the window.
    for (const ButtonPlace& place : buttonPlaces)
        paintButton(skin, place, ButtonState::normal, 0, 0);

    std::vector<Picture> pictures;
    pictures.push_back(Picture { "main.tga", TgaLayout::bgra32, skin });
    for (const ButtonPlace& place : buttonPlaces) {
        const Rect& r = place.rect;
        // Each picture is the bare channel under the button plus its own cap,
        // so the edges of the rectangle continue the skin around it.
        Canvas normal = body.crop(r.x, r.y, r.width, r.height);
        paintButton(normal, place, ButtonState::normal, r.x, r.y);
        Canvas pressed = body.crop(r.x, r.y, r.width, r.height);
        paintButton(pressed, place, ButtonState::pressed, r.x, r.y);
        pictures.push_back(Picture { place.normalName, TgaLayout::bgr24, normal });
        pictures.push_back(Picture { place.pressedName, TgaLayout::bgr24, pressed });
    }
    for (int level = 1; level <= meterLevels; ++level)
        pictures.push_back(Picture {
            "eq_" + std::to_string(level) + ".tga", TgaLayout::bgr24, paintMeterLevel(skin, level) });
    for (int frame = 0; frame < figureFrameCount; ++frame)
        pictures.push_back(Picture { "bot" + std::to_string(frame + 1) + ".tga", TgaLayout::rgba32Exchanged,
            paintFigureFrame(frame) });
    pictures.push_back(Picture { "back.tga", TgaLayout::bgr24, paintPanelBackground() });
    return pictures;
}

} // namespace picgen
