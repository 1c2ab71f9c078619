// thxcompose: writes the disk's chip tune "spring.thx" to the given path.
#include "SpringSong.h"
#include "TrackText.h"

#include "thx/ThxSongWriter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    // Takes exactly one argument, the output path; anything else is refused with status 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: thxcompose OUTPUT.thx\n");
        return 1;
    }
    thx::ThxWriteResult written;
    // Only score errors are thrown here; the writer's own failures come back in written.error.
    try {
        written = thx::writeSong(thxcompose::springSong());
    } catch (const thxcompose::TrackTextError& error) {
        std::fprintf(stderr, "thxcompose: %s\n", error.what());
        return 1;
    }
    if (!written.ok()) {
        std::fprintf(stderr, "thxcompose: %s\n", written.error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(written.image.data()),
        static_cast<std::streamsize>(written.image.size()));
    // A failed open leaves the stream failed, so this single check reports it as well as a failed
    // write.
    if (!out.flush()) {
        std::fprintf(stderr, "thxcompose: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
