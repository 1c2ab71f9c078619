// A disk's own tune rows.
#include "music/DiskTuneTable.h"

#include "music/SoundLibrary.h"

namespace music {

static_assert(resources::monoTuneFlag == BASS_MUSIC_MONO, "the manifest's mono is the sound layer's");

DiskTuneTable::DiskTuneTable(const resources::DiskManifest& manifest)
    : texts_(manifest.tunes)
{
    // texts_ is complete and never changes again, so the pointers stay valid.
    rows_.reserve(texts_.size());
    for (const resources::ManifestTune& tune : texts_)
        rows_.push_back({ tune.source.c_str(), tune.composer.c_str(), tune.title.c_str(), tune.flags });
}

} // namespace music
