// The disk's tunes. Rows 9, 13 and 26 (and only those) have composers whose
// name begins with X: the information panel scrolls to their level. Rows 5 and
// 24 play in mono.
#include "music/TuneTable.h"

namespace music {

namespace {
    // The single flag bit a row of this table may carry; rows without it pass 0, so they add
    // nothing to the sound-library flags the player always sets.
    constexpr std::uint32_t mono = 64;

    // Row order is play order, and the row count must be exactly tuneCount: a 36th row will not
    // compile, and a missing row would be left with null texts. Each entry name's last two
    // characters choose the module type, as in "ice_machine.s3m", whose "3m" gives ".s3m".
    constexpr TuneTable table = { {
        { "glacier_dawn.xm", "Lumen", "Glacier Dawn", 0 },
        { "copper_lanes.it", "Fjordwalker", "Copper Lanes", 0 },
        { "neon_harbour.xm", "Kvarts", "Neon Harbour", 0 },
        { "slow_orbit.xm", "Lumen", "Slow Orbit", 0 },
        { "tin_soldiers.it", "Moss", "Tin Soldiers", 0 },
        { "paper_boat.mod", "Skarv", "Paper Boat", mono },
        { "midnight_tram.xm", "Fjordwalker", "Midnight Tram", 0 },
        { "amber_circuit.xm", "Nova Brink", "Amber Circuit", 0 },
        { "cloudberry.xm", "Kvarts", "Cloudberry", 0 },
        { "pulse_garden.it", "Xylo", "Pulse Garden", 0 },
        { "silver_static.xm", "Moss", "Silver Static", 0 },
        { "lighthouse.it", "Lumen", "Lighthouse", 0 },
        { "rusty_robots.it", "Skarv", "Rusty Robots", 0 },
        { "quartz_rain.it", "Xenia Vale", "Quartz Rain", 0 },
        { "snowline.xm", "Nova Brink", "Snowline", 0 },
        { "night_ferry.xm", "Fjordwalker", "Night Ferry", 0 },
        { "velvet_engine.xm", "Kvarts", "Velvet Engine", 0 },
        { "old_arcade.it", "Moss", "Old Arcade", 0 },
        { "ice_machine.s3m", "Skarv", "Ice Machine", 0 },
        { "harbour_lights.it", "Nova Brink", "Harbour Lights", 0 },
        { "marble_run.xm", "Lumen", "Marble Run", 0 },
        { "afterglow.xm", "Kvarts", "Afterglow", 0 },
        { "cobalt_sky.it", "Fjordwalker", "Cobalt Sky", 0 },
        { "sunday_loop.xm", "Moss", "Sunday Loop", 0 },
        { "music_box.xm", "Skarv", "Music Box", mono },
        { "northern_wire.it", "Nova Brink", "Northern Wire", 0 },
        { "zero_gravity.it", "Xylo", "Zero Gravity", 0 },
        { "lemon_tree.xm", "Lumen", "Lemon Tree", 0 },
        { "deep_field.it", "Kvarts", "Deep Field", 0 },
        { "clockwork.it", "Moss", "Clockwork", 0 },
        { "tidal_drum.it", "Fjordwalker", "Tidal Drum", 0 },
        { "pixel_waltz.xm", "Skarv", "Pixel Waltz", 0 },
        { "frost_fair.it", "Nova Brink", "Frost Fair", 0 },
        { "last_train.xm", "Lumen", "Last Train", 0 },
        { "goodnight_disk.xm", "Kvarts", "Goodnight Disk", 0 },
    } };
} // namespace

// Hands out the one static table, with no copy, so the rows and their text pointers stay valid for
// the whole run.
const TuneTable& tuneTable()
{
    return table;
}

} // namespace music
