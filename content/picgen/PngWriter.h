// PngWriter: 8-bit RGBA PNG previews of the generated pictures, for people.
#pragma once

#include "Canvas.h"

#include <string>

namespace picgen {

// Writes the canvas as an RGBA PNG; false (with a message on stderr) on failure.
bool writePng(const Canvas& canvas, const std::string& path);

} // namespace picgen
