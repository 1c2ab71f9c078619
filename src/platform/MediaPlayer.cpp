// MediaPlayer: comparing snapshots and the operations built from others.
#include "platform/MediaPlayer.h"

namespace platform {

unsigned nowPlayingChanges(const NowPlaying& before, const NowPlaying& after)
{
    unsigned changes = nothingChanged;
    if (before.playing != after.playing)
        changes |= statusChanged;
    if (before.track != after.track || before.title != after.title || before.artist != after.artist
        || before.lengthMicroseconds != after.lengthMicroseconds)
        changes |= metadataChanged;
    return changes;
}

void pause(MediaPlayerControls& controls)
{
    controls.stop();
}

void playPause(MediaPlayerControls& controls)
{
    if (controls.nowPlaying().playing)
        controls.stop();
    else
        controls.play();
}

std::string trackObjectPath(int track)
{
    // Not under /org/mpris, which media players may not use for their own paths.
    const std::string base = "/org/musicdisk/tune/";
    if (track == NowPlaying::chipTune)
        return base + "chip";
    return base + std::to_string(track < 0 ? 0 : track);
}

} // namespace platform
