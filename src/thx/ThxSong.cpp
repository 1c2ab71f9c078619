// Emptying a song record.
#include "thx/ThxSong.h"

namespace thx {

void ThxSong::clearSong()
{
    *this = ThxSong {};
}

} // namespace thx
