// RunningPlayer: a second launch handing over to the disk that already plays
// on the session bus, through the media player's Raise and OpenUri.
#pragma once

#include "platform/Desktop.h"

#include <string>
#include <vector>

namespace platform {

// Finds the owner of the media player's name on the session bus and has it
// raise its window (no URIs) or open each URI; noPlayer without a bus, an
// owner, or an answer from one that is a disk.
Handover handOverOnSessionBus(const std::vector<std::string>& uris);

} // namespace platform
