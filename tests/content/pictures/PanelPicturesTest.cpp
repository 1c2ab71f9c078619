// The information panel's pictures: the background keeps the composer and
// title readable, and the robot frames fit the way the panel draws them.
#include "BuiltDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace content_test {
namespace {

    double channelLuminance(int value)
    {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }

    double luminance(int red, int green, int blue)
    {
        return 0.2126 * channelLuminance(red) + 0.7152 * channelLuminance(green)
            + 0.0722 * channelLuminance(blue);
    }

    TEST(PanelPictures, TextColourStandsOutOnEveryBackgroundPixel)
    {
        const Picture back = loadPicture("back.tga");
        ASSERT_TRUE(back.loaded());
        const double text = luminance(137, 158, 170);
        double lowest = 100;
        // The composer is drawn in rows 0–13 and the title in rows 24–37.
        for (const int firstRow : { 0, 24 })
            for (int y = firstRow; y < firstRow + 14; ++y)
                for (int x = 0; x < back.width(); ++x) {
                    const std::uint8_t* p = back.pixel(x, y);
                    const double under = luminance(p[0], p[1], p[2]);
                    lowest
                        = std::min(lowest, (std::max(text, under) + 0.05) / (std::min(text, under) + 0.05));
                }
        EXPECT_GE(lowest, 4.5) << "contrast ratio of the panel text";
    }

    std::string frameName(int frame)
    {
        return "bot" + std::to_string(frame + 1) + ".tga";
    }

    // The panel copies every frame pixel with non-zero alpha whole, shows only
    // rows 0–44, restores the title right of column 25 from row 21 down, and
    // copies the blue-first frame into its red-first picture unchanged.
    TEST(PanelPictures, RobotFramesFitThePanelsDrawing)
    {
        std::vector<Picture> frames;
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE(frameName(frame));
            frames.push_back(loadPicture(frameName(frame)));
            const Picture& picture = frames.back();
            ASSERT_TRUE(picture.loaded());
            int shown = 0;
            int orange = 0;
            int cyan = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const std::uint8_t* p = picture.pixel(x, y);
                    EXPECT_TRUE(p[3] == 0 || p[3] == 255)
                        << "alpha " << int(p[3]) << " at " << x << ", " << y;
                    if (p[3] == 0)
                        continue;
                    ++shown;
                    EXPECT_LT(y, 45) << "never shown: " << x << ", " << y;
                    EXPECT_TRUE(y < 21 || x <= 25) << "covered by the title mask: " << x << ", " << y;
                    // Shown as red, green, blue in bytes 0, 1, 2.
                    orange += p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 120;
                    cyan += p[0] < 150 && p[1] > 180 && p[2] > 200;
                }
            EXPECT_GT(shown, 150);
            EXPECT_GT(orange, 0) << "the robot's orange lights show in other colours";
            EXPECT_GT(cyan, 0) << "the robot's cyan visor shows in other colours";
        }
        for (int frame = 0; frame < 8; ++frame) {
            const Picture& a = frames[frame];
            const Picture& b = frames[(frame + 1) % 8];
            int differing = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    for (int byte = 0; byte < 4; ++byte)
                        differing += a.pixel(x, y)[byte] != b.pixel(x, y)[byte];
            EXPECT_GT(differing, 0) << frameName(frame) << " and the next frame are the same";
        }
    }

} // namespace
} // namespace content_test
