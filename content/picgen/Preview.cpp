// Preview: follows the program's drawing rules (blend once, then copy only
// the fully opaque pixels of each widget's picture).
#include "Preview.h"

#include "PixelFont.h"
#include "Shapes.h"
#include "SkinLayout.h"

#include <stdexcept>
#include <string_view>

namespace picgen {

namespace {

    // Desktop border around the skin on every side; every widget position is shifted by it.
    constexpr int margin = 40;

    // Returns a reference into `pictures`, so the vector must outlive its use; the first match
    // wins, and a missing name throws.
    const Canvas& pictureNamed(const std::vector<Picture>& pictures, std::string_view name)
    {
        for (const Picture& picture : pictures)
            if (picture.name == name)
                return picture.canvas;
        throw std::runtime_error("preview: no picture " + std::string(name));
    }

    Canvas desktop()
    {
        Canvas canvas(skinWidth + 2 * margin, skinHeight + 2 * margin);
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // t runs from 0 at the top-left corner towards 1 at the bottom-right, giving a
                // diagonal gradient.
                const float t = static_cast<float>(x + y) / (canvas.width() + canvas.height());
                Colour colour = mix(Colour { 48, 96, 160, 255 }, Colour { 150, 70, 120, 255 }, t);
                // Alternate 16 × 16 squares are darkened by 15 percent to form a checkerboard.
                if (((x / 16) + (y / 16)) % 2 == 0)
                    colour = scaled(colour, 0.85f);
                canvas.at(x, y) = colour;
            }
        return canvas;
    }

    // Copies the fully opaque pixels of `picture` to window position (left, top).
    void drawWidget(Canvas& screen, const Canvas& picture, int left, int top)
    {
        // Pixels with any transparency are skipped entirely, and there is no bounds check, so a
        // widget must fit inside the skin area plus margin.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.at(x, y).alpha >= 255) {
                    Colour colour = picture.at(x, y);
                    colour.alpha = 255;
                    screen.at(margin + left + x, margin + top + y) = colour;
                }
    }

    Canvas hoverPicture(const Canvas& normal, const Canvas& pressed)
    {
        Canvas hover = normal;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                const Colour& a = normal.at(x, y);
                const Colour& b = pressed.at(x, y);
                // Compared as the bytes written to file, so float differences that round to the
                // same byte do not count.
                if (toByte(a.red) != toByte(b.red) || toByte(a.green) != toByte(b.green)
                    || toByte(a.blue) != toByte(b.blue))
                    hover.at(x, y) = Colour { a.blue, a.green, a.red, a.alpha };
            }
        return hover;
    }

    Canvas meterPicture(const Canvas& skin, const Canvas& lit, const Rect& place, bool mirrored)
    {
        // The left meter shows the right meter's picture mirrored.
        Canvas picture = mirrored ? lit.mirrored() : lit;
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < place.width; ++x) {
                // Each meter has its own masked rows and columns, which are always hidden.
                const bool masked = mirrored ? (y < leftMeterMaskBelowRow || x < leftMeterMaskBelowColumn)
                                             : (y >= rightMeterMaskFromRow || x >= rightMeterMaskFromColumn);
                const bool opaque = skin.at(place.x + x, place.y + y).alpha >= 255;
                // Visibility comes from the skin's opacity at that window position, not from the
                // lit picture's own alpha.
                picture.at(x, y).alpha = opaque && !masked ? 255 : 0;
            }
        return picture;
    }

    void drawPanel(Canvas& screen, const std::vector<Picture>& pictures)
    {
        const Canvas& back = pictureNamed(pictures, "back.tga");
        Canvas panel = back;
        const Colour text { static_cast<float>(panelTextColour[0]), static_cast<float>(panelTextColour[1]),
            static_cast<float>(panelTextColour[2]), 255 };
        drawPixelText(panel, 7, 2, "FARLO", text, 2);
        drawPixelText(panel, 7, 26, "SPRING NIGHTS", text, 2);
        // The panel's figure and title mask, at one moment of the walk.
        const int offset = 64;
        // With offset 64: 64 / 10 = 6, (1 + 6) % 8 = 7, so frame bot8.tga is shown.
        const Canvas& frame
            = pictureNamed(pictures, "bot" + std::to_string(1 + (1 + offset / 10) % 8) + ".tga");
        for (int y = 0; y < backPanelRect.height; ++y)
            for (int x = 0; x < backPanelRect.width; ++x) {
                // From row 21 down, the back picture is restored right of column offset + 25,
                // hiding the title text there.
                if (y >= 21 && x > offset + 25)
                    panel.at(x, y) = back.at(x, y);
                // Frame column x lands at panel column x + offset; frame alpha is 0 or 255, so any
                // nonzero alpha means a robot pixel.
                if (x < figureWidth && x + offset > 0 && x + offset < backPanelRect.width
                    && frame.at(x, y).alpha > 0)
                    panel.at(x + offset, y) = frame.at(x, y);
            }
        drawWidget(screen, panel, backPanelRect.x, backPanelRect.y);
    }

    void drawStrip(Canvas& screen)
    {
        Canvas strip(scrollStripRect.width, scrollStripRect.height,
            Colour { static_cast<float>(stripColour[0]), static_cast<float>(stripColour[1]),
                static_cast<float>(stripColour[2]), 255 });
        drawPixelText(strip, 30, 3, "WELCOME TO THE MUSIC DISK!", Colour { 255, 255, 255, 255 }, 2);
        // The first seven columns and seven columns near the right end become transparent, so
        // drawWidget leaves the skin showing there.
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < 7; ++x) {
                strip.at(x, y).alpha = 0;
                strip.at(strip.width() - 8 + x, y).alpha = 0;
            }
        drawWidget(screen, strip, scrollStripRect.x, scrollStripRect.y);
    }

} // namespace

Canvas composePreview(const std::vector<Picture>& pictures)
{
    Canvas screen = desktop();
    const Canvas& skin = pictureNamed(pictures, "main.tga");
    for (int y = 0; y < skinHeight; ++y)
        for (int x = 0; x < skinWidth; ++x) {
            const Colour& pixel = skin.at(x, y);
            // The skin is blended once over the desktop using its byte values; alpha 128 gives a
            // weight of about 0.502.
            const float a = toByte(pixel.alpha) / 255.0f;
            Colour& under = screen.at(margin + x, margin + y);
            under = Colour { a * toByte(pixel.red) + (1 - a) * under.red,
                a * toByte(pixel.green) + (1 - a) * under.green,
                a * toByte(pixel.blue) + (1 - a) * under.blue, 255 };
        }

    for (const ButtonPlace& place : buttonPlaces) {
        const Canvas& normal = pictureNamed(pictures, place.normalName);
        const Canvas& pressed = pictureNamed(pictures, place.pressedName);
        const Canvas* shown = &normal;
        // Declared outside the if so that `shown` still points at a live picture when drawWidget
        // runs.
        Canvas hover;
        // A fixed moment: play is shown pressed, next and minimise hovered, and the rest in their
        // normal state.
        if (place.icon == ButtonIcon::play)
            shown = &pressed;
        if (place.icon == ButtonIcon::next || place.icon == ButtonIcon::minimise) {
            hover = hoverPicture(normal, pressed);
            shown = &hover;
        }
        drawWidget(screen, *shown, place.rect.x, place.rect.y);
    }
    // Right meter at level 4 and left meter at level 2, each masked by meterPicture.
    drawWidget(screen, meterPicture(skin, pictureNamed(pictures, "eq_4.tga"), rightMeterRect, false),
        rightMeterRect.x, rightMeterRect.y);
    drawWidget(screen, meterPicture(skin, pictureNamed(pictures, "eq_2.tga"), leftMeterRect, true),
        leftMeterRect.x, leftMeterRect.y);
    // The strip and the panel are drawn last, so they cover the skin and the meters.
    drawStrip(screen);
    drawPanel(screen, pictures);
    return screen;
}

} // namespace picgen
