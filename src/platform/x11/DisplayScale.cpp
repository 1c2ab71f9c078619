// The choice of the window's magnification.
#include "platform/x11/DisplayScale.h"

#include <cctype>
#include <string_view>

namespace platform {
namespace {
    // A whole decimal number without sign or spaces, or -1.
    int parseCount(std::string_view text)
    {
        // Longer than three digits is refused before the loop, so the value stays below 1000 and
        // cannot overflow; an empty string is refused too.
        if (text.empty() || text.size() > 3)
            return -1;
        int value = 0;
        for (char character : text) {
            if (std::isdigit(static_cast<unsigned char>(character)) == 0)
                return -1;
            value = value * 10 + (character - '0');
        }
        return value;
    }

    bool inRange(int value)
    {
        // Both failures come out here: the -1 of an unparsable string, and a parsed "0" or any
        // value above largestScale.
        return value >= 1 && value <= largestScale;
    }

    ScaleChoice refused(const char* name, const char* value)
    {
        ScaleChoice choice;
        choice.warning = std::string(name) + "=\"" + value + "\" is not a whole number from 1 to "
            + std::to_string(largestScale) + ": using scale 1";
        return choice;
    }
} // namespace

ScaleChoice chooseScale(const char* musicdiskScale, const char* gdkScale, double xftDpi)
{
    if (musicdiskScale != nullptr) {
        const int value = parseCount(musicdiskScale);
        if (!inRange(value))
            return refused("MUSICDISK_SCALE", musicdiskScale);
        return { value, {} };
    }
    if (gdkScale != nullptr) {
        // GDK_SCALE that is no integer at all is left to the toolkits that read it.
        const int value = parseCount(gdkScale);
        // A GDK_SCALE such as "1.5" parses to -1 and falls through to the font resolution; "0" or
        // "9" parse and are refused with a warning.
        if (value >= 0) {
            if (!inRange(value))
                return refused("GDK_SCALE", gdkScale);
            return { value, {} };
        }
    }
    // Example: xftDpi 192 gives 2; 144, or 0 when unknown, gives 1.
    return { xftDpi >= denseScreenDpi ? 2 : 1, {} };
}

int fitScale(int scale, int width, int height, int monitorWidth, int monitorHeight)
{
    // Example: scale 3 with 800×600 on 1920×1080: 2400 is over 1920, then at scale 2 1200 is over
    // 1080, so the loop ends at 1.
    for (; scale > 1; --scale) {
        if (width * scale <= monitorWidth && height * scale <= monitorHeight)
            break;
    }
    // A scale of 0 or below skips the loop and is raised to 1 here.
    return scale < 1 ? 1 : scale;
}

} // namespace platform
