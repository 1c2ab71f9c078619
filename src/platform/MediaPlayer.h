// MediaPlayer: the seam between the program's playback and the desktop's
// remote controls (media keys, now-playing widgets, playerctl).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// One snapshot of what remote controls are told about the music.
struct NowPlaying {
    static constexpr int chipTune = -1; // `track` of the hidden mode's chip tune

    bool playing = false;
    int track = 0; // the row of the tune table, or chipTune
    std::string title;
    std::string artist; // empty: none
    std::int64_t lengthMicroseconds = 0; // 0: unknown
    bool operator==(const NowPlaying&) const = default;
};

// Which parts of a snapshot a remote control sees changed.
enum NowPlayingChange : unsigned {
    nothingChanged = 0,
    statusChanged = 1, // playing or stopped
    metadataChanged = 2, // track, title, artist or length
};
unsigned nowPlayingChanges(const NowPlaying& before, const NowPlaying& after);

// What the program offers remote controls. The program implements each
// operation with what its own buttons and tray icon do. Window thread only.
class MediaPlayerControls {
public:
    virtual ~MediaPlayerControls() = default;
    virtual NowPlaying nowPlaying() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Brings the window back from the tray (or to the front).
    virtual void raise() = 0;
    // Ends the program as its quit button does; does not return.
    virtual void quit() = 0;
    // Plays a disk, a module file or a folder of modules instead of what
    // plays now. Empty when it will, else why not (the path plays nothing).
    virtual std::string open(const std::string& path) = 0;
};

// The URI schemes and MIME types that open() takes: files, of the module
// formats the desktop's shared MIME database knows (the launcher entry
// declares the same).
inline constexpr std::array<const char*, 1> openedUriSchemes = { "file" };
inline constexpr std::array<const char*, 6> openedMimeTypes
    = { "audio/x-mod", "audio/x-xm", "audio/x-it", "audio/x-s3m", "audio/x-stm", "audio/x-mo3" };

// The disk has no pause: stopped music starts again from the beginning of
// its tune. So pausing stops, and play-pause stops what plays and plays what
// is stopped.
void pause(MediaPlayerControls& controls);
void playPause(MediaPlayerControls& controls);

// The object path naming a track ("/org/musicdisk/tune/7", ".../chip").
std::string trackObjectPath(int track);

} // namespace platform
