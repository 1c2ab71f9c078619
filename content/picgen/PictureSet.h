// PictureSet: every picture of the default disk, in the order they are packed.
#pragma once

#include "Canvas.h"
#include "TgaWriter.h"

#include <string>
#include <vector>

namespace picgen {

struct Picture {
    std::string name; // the archive entry name, e.g. "main.tga"
    TgaLayout layout;
    Canvas canvas; // the colours as they should appear on screen
};

// main.tga, the six button pairs, eq_1 … eq_5, bot1 … bot8, back.tga.
std::vector<Picture> generatePictures();

} // namespace picgen
