// MprisService: the program as an MPRIS media player on the session bus.
#pragma once

#include "platform/MediaPlayer.h"

#include <cstdint>
#include <string>

struct sd_bus_slot;

namespace platform {

class SessionBus;

// Exports /org/mpris/MediaPlayer2 with the root interface (MprisRoot.cpp)
// and the player interface (MprisPlayer.cpp), and owns the bus name
// org.mpris.MediaPlayer2.musicdisk (….instance<pid> when another disk has it).
// Remote calls run the program's operations through MediaPlayerControls.
//
// The properties are read from one snapshot of the controls' state, taken by
// refresh: the one place that notices changes, whatever made them (a remote
// call, a button, the hidden mode), and signals them. The program calls
// refresh once per frame; every remote call ends with one. Window thread only.
class MprisService {
public:
    static constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* preferredName = "org.mpris.MediaPlayer2.musicdisk";
    // The error OpenUri answers for a file that plays nothing.
    static constexpr const char* unplayableError = "io.github.musicdisk.Error.Unplayable";

    MprisService(SessionBus& bus, MediaPlayerControls& controls);
    ~MprisService();
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Exports the interfaces and asks for the name. False without a bus.
    bool start();
    // Takes a new snapshot and signals PropertiesChanged for what differs
    // from the last one.
    void refresh();
    const NowPlaying& snapshot() const { return snapshot_; }
    MediaPlayerControls& controls() { return controls_; }
    // The name the daemon gave us; empty until it answered.
    const std::string& busName() const { return busName_; }
    // The daemon's answer to the last name request (RequestName's number, 0
    // for an error).
    void nameAnswered(std::uint32_t answer);

private:
    void requestName(const std::string& name);

    SessionBus& bus_;
    MediaPlayerControls& controls_;
    NowPlaying snapshot_;
    std::string requestedName_;
    std::string busName_;
    sd_bus_slot* rootSlot_ = nullptr;
    sd_bus_slot* playerSlot_ = nullptr;
    sd_bus_slot* nameRequest_ = nullptr;
};

} // namespace platform
