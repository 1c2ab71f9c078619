// thx_busy_song: writes the benchmarks' busy four-voice chip song as a THX
// file, for timing thxrender on it (bench/thx/thxrender_speed.sh).
// Usage: thx_busy_song OUT.thx
#include "BusySong.h"

#include "thx/ThxSongWriter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: thx_busy_song OUT.thx\n");
        return 2;
    }
    const thx::ThxWriteResult written = thx::writeSong(thxbench::busySong());
    if (!written.ok()) {
        std::fprintf(stderr, "thx_busy_song: the song cannot be written: %s\n", written.error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(written.image.data()),
        static_cast<std::streamsize>(written.image.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "thx_busy_song: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
