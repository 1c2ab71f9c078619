// The portable side of the media player: what counts as a change, the
// operations made of others, track names and icon scaling.
#include "platform/MediaPlayer.h"
#include "platform/FileUri.h"
#include "platform/IconScaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::NowPlaying;

// Tests the media player logic that needs no desktop. nowPlayingChanges sorts the differences
// between two NowPlaying values into status and metadata bits, and playPause and pause are built
// from the play and stop controls. Track numbers become object paths, file paths and file URIs
// convert both ways, and icons are scaled with alpha-weighted averaging. RecordingControls logs
// each control call and reports whatever NowPlaying the test sets.
TEST(MediaPlayerTest, ChangesAreSortedIntoStatusAndMetadata)
{
    const NowPlaying base { true, 3, "Glacier Dawn", "Lumen", 77'000'000 };
    struct Case {
        const char* name;
        NowPlaying after;
        unsigned expected;
    };
    // Only the first field, the playing flag, gives statusChanged; a new track, either text or the
    // length alone gives metadataChanged, and both bits come together when both kinds differ.
    const Case cases[] = {
        { "same", base, platform::nothingChanged },
        { "stopped", { false, 3, "Glacier Dawn", "Lumen", 77'000'000 }, platform::statusChanged },
        { "next track", { true, 4, "Other", "Lumen", 50'000'000 }, platform::metadataChanged },
        { "title only", { true, 3, "Glacier", "Lumen", 77'000'000 }, platform::metadataChanged },
        { "length only", { true, 3, "Glacier Dawn", "Lumen", 1 }, platform::metadataChanged },
        { "chip tune, stopped module", { true, NowPlaying::chipTune, "spring", "", 0 },
            platform::metadataChanged },
        { "both", { false, 5, "x", "y", 0 }, platform::statusChanged | platform::metadataChanged },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::nowPlayingChanges(base, c.after), c.expected) << c.name;
}

class RecordingControls : public platform::MediaPlayerControls {
public:
    NowPlaying nowPlaying() const override { return now; }
    void play() override { calls.push_back("play"); }
    void stop() override { calls.push_back("stop"); }
    void next() override { calls.push_back("next"); }
    void previous() override { calls.push_back("previous"); }
    void raise() override { calls.push_back("raise"); }
    void quit() override { calls.push_back("quit"); }
    std::string open(const std::string& path) override
    {
        calls.push_back("open " + path);
        return {};
    }
    NowPlaying now;
    std::vector<std::string> calls;
};

TEST(MediaPlayerTest, PauseStopsAndPlayPauseTurnsOver)
{
    RecordingControls controls;
    controls.now.playing = true;
    platform::playPause(controls);
    platform::pause(controls);
    controls.now.playing = false;
    platform::playPause(controls);
    platform::pause(controls);
    // pause calls stop whether or not something plays, while playPause follows now.playing: stop
    // while playing, play while stopped.
    EXPECT_EQ(controls.calls, (std::vector<std::string> { "stop", "stop", "play", "stop" }));
}

TEST(MediaPlayerTest, TrackPathsAreObjectPathsOutsideTheReservedTree)
{
    EXPECT_EQ(platform::trackObjectPath(0), "/org/musicdisk/tune/0");
    EXPECT_EQ(platform::trackObjectPath(34), "/org/musicdisk/tune/34");
    EXPECT_EQ(platform::trackObjectPath(NowPlaying::chipTune), "/org/musicdisk/tune/chip");
    // chipTune maps to the word chip, and a negative track index falls back to 0.
    EXPECT_EQ(platform::trackObjectPath(-7), "/org/musicdisk/tune/0");
}

TEST(FileUriTest, PathsBecomeUrisAndBack)
{
    struct Case {
        const char* path;
        const char* uri;
        const char* pathBack; // the path made plain
    };
    // Space, #, % and ? become percent escapes with uppercase hex, as does each byte of a
    // non-ASCII name; . and .. steps are resolved before the URI is made, so pathBack is the
    // resolved path, not the one passed in.
    const Case cases[] = {
        { "/music/song.xm", "file:///music/song.xm", "/music/song.xm" },
        { "/music/my songs/a#1%.it", "file:///music/my%20songs/a%231%25.it", "/music/my songs/a#1%.it" },
        { "/music/bl\xc3\xa5/x?y.mod", "file:///music/bl%C3%A5/x%3Fy.mod", "/music/bl\xc3\xa5/x?y.mod" },
        { "/music/./a/../b.s3m", "file:///music/b.s3m", "/music/b.s3m" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::fileUri(c.path), c.uri) << c.path;
        EXPECT_EQ(platform::pathOfFileUri(c.uri), c.pathBack) << c.uri;
    }
    // A relative name is made absolute; its folder part depends on where the test runs, so only
    // the two ends are checked.
    const std::string relative = platform::fileUri("song.xm");
    EXPECT_TRUE(relative.starts_with("file:///")) << relative;
    EXPECT_TRUE(relative.ends_with("/song.xm")) << relative;
}

TEST(FileUriTest, OnlyLocalFileUrisNameAPath)
{
    // The scheme may be in any case and the host empty or localhost; %2F decodes to a slash and a
    // fragment is dropped. Another host or scheme, one slash after file:, an escaped zero byte and
    // a short or non-hex escape all give the empty string.
    const std::pair<const char*, const char*> uris[] = {
        { "file:///a/b.xm", "/a/b.xm" },
        { "FILE:///a/b.xm", "/a/b.xm" },
        { "file://localhost/a/b.xm", "/a/b.xm" },
        { "file:///a/b%2Fc.xm", "/a/b/c.xm" },
        { "file:///a/b.xm#part", "/a/b.xm" },
        { "file://otherhost/a/b.xm", "" },
        { "http://host/a.xm", "" },
        { "file:/a/b.xm", "" },
        { "file:///a/%00.xm", "" },
        { "file:///a/%4.xm", "" },
        { "file:///a/%zz.xm", "" },
        { "file:", "" },
        { "", "" },
    };
    for (const auto& [uri, path] : uris)
        EXPECT_EQ(platform::pathOfFileUri(uri), path) << uri;
}

TEST(IconScalingTest, SizesAveragesAndRejects)
{
    // 2 × 2: opaque red, opaque blue, and two transparent pixels.
    const platform::IconImage icon { 2, 2, { 0xFFFF0000u, 0xFF0000FFu, 0x00FFFFFFu, 0x00000000u } };

    // Going to 1 × 1 averages alpha to (255 + 255 + 0 + 0) / 4 = 127.5, kept as 0x80, and weights
    // colour by alpha, so red and blue each get half, 0x80 too.
    const platform::IconImage one = platform::scaledIcon(icon, 1, 1);
    ASSERT_EQ(one.pixels.size(), 1u);
    // Half covered, purple: transparent pixels lend no colour.
    EXPECT_EQ(one.pixels[0], 0x80800080u);

    // Scaling up repeats pixels: each corner of the 4 × 4 keeps its source corner.
    const platform::IconImage four = platform::scaledIcon(icon, 4, 4);
    ASSERT_EQ(four.pixels.size(), 16u);
    EXPECT_EQ(four.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(four.pixels[3], 0xFF0000FFu);
    EXPECT_EQ(four.pixels[15], 0u);

    // Even at the same size, the transparent white pixel comes back as 0.
    const platform::IconImage same = platform::scaledIcon(icon, 2, 2);
    EXPECT_EQ(same.pixels, (std::vector<std::uint32_t> { 0xFFFF0000u, 0xFF0000FFu, 0u, 0u }));

    const platform::IconImage odd = platform::scaledIcon(icon, 3, 1);
    EXPECT_EQ(odd.width, 3);
    EXPECT_EQ(odd.pixels.size(), 3u);

    // A zero or negative size on either side, or fewer pixels than width × height, gives an empty
    // image of width 0.
    const platform::IconImage bad[] = {
        platform::scaledIcon(icon, 0, 4),
        platform::scaledIcon(icon, 4, -1),
        platform::scaledIcon({ 2, 2, { 1, 2, 3 } }, 4, 4), // too few pixels
        platform::scaledIcon({ 0, 2, {} }, 4, 4),
        platform::scaledIcon({ -2, -2, { 1, 2, 3, 4 } }, 4, 4),
    };
    for (const platform::IconImage& image : bad) {
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

} // namespace
