// Text traces of the replayer's per-frame, per-voice integer state.
#include "ThxTrace.h"

#include "support/TestSongs.h"

#include <cstdio>

namespace thx::testing {

namespace {

    // Turns the replayer's source offset into text. -1000 means no source. Other negative values
    // encode the square buffer of voice -1 - offset, so -4 is sq3. Non-negative offsets are split
    // by waves::setBytes into a set number and a byte within the set.
    std::string describeSource(const ThxReplayer& replayer, int voice)
    {
        const int offset = replayer.waveSourceOffset(voice);
        if (offset == -1000)
            return "-";
        if (offset < 0)
            return "sq" + std::to_string(-1 - offset);
        return std::to_string(offset / static_cast<int>(waves::setBytes)) + "."
            + std::to_string(offset % static_cast<int>(waves::setBytes));
    }

} // namespace

std::vector<std::string> traceSong(const ThxSong& song, int frames)
{
    auto replayer = startSong(song);
    std::vector<std::string> lines;
    lines.push_back("# frame pos step | per voice: vol period wave source envelope noteVol filter square");
    for (int frame = 0; frame < frames; ++frame) {
        replayer->playFrame();
        char head[64];
        std::snprintf(head, sizeof head, "%04d p%d s%02d", frame, replayer->position, replayer->step);
        std::string line = head;
        for (int v = 0; v < voiceCount; ++v) {
            const ThxVoice& voice = replayer->voices[static_cast<std::size_t>(v)];
            char part[128];
            std::snprintf(part, sizeof part, " | %2d %4d %d %-8s %5d %2d %2d %2d", voice.outVolume,
                voice.outPeriod, voice.wave, describeSource(*replayer, v).c_str(), voice.envelope,
                voice.noteVolume, voice.filterPosition, voice.squarePosition);
            line += part;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace thx::testing
