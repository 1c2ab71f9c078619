// org.mpris.MediaPlayer2.Player: playback control and what is playing.
#include "platform/dbus/MprisInterfaces.h"
#include "platform/dbus/MprisService.h"

#include "platform/FileUri.h"

#include <string>

namespace platform {
namespace {
    // The userdata is the MprisService that start passed when exporting the tables.
    MprisService& serviceOf(void* userdata)
    {
        return *static_cast<MprisService*>(userdata);
    }

    // Every control runs the program's operation, then looks at what it changed.
    template <void (*operation)(MediaPlayerControls&)>
    int control(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        // The operation is a template argument, so each table entry is a separate handler built
        // from one body.
        MprisService& service = serviceOf(userdata);
        operation(service.controls());
        // The refresh runs before the reply, so any PropertiesChanged signal for the operation is
        // emitted ahead of the method's answer.
        service.refresh();
        return sd_bus_reply_method_return(message, nullptr);
    }

    void next(MediaPlayerControls& controls)
    {
        controls.next();
    }
    void previous(MediaPlayerControls& controls)
    {
        controls.previous();
    }
    void play(MediaPlayerControls& controls)
    {
        controls.play();
    }
    void stop(MediaPlayerControls& controls)
    {
        controls.stop();
    }

    // The disk cannot seek: the calls are accepted and change nothing.
    int ignore(sd_bus_message* message, void*, sd_bus_error*)
    {
        // Seek and SetPosition share this handler: their arguments are never read and the reply is
        // empty.
        return sd_bus_reply_method_return(message, nullptr);
    }

    // Plays what a file URI names; other schemes, and files that play
    // nothing, are refused with the reason.
    int openUri(sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const char* uri = nullptr;
        // A read failure returns sd-bus's negative code, which sd-bus turns into an error reply
        // for the caller.
        if (const int result = sd_bus_message_read(message, "s", &uri); result < 0)
            return result;
        // An empty path means the URI names no local file, so it is refused before the controls
        // are touched.
        const std::string path = pathOfFileUri(uri);
        if (path.empty())
            return sd_bus_error_setf(error, SD_BUS_ERROR_NOT_SUPPORTED, "not a local file URI: %s", uri);
        MprisService& service = serviceOf(userdata);
        // The controls answer an empty string on success and otherwise the reason the file plays
        // nothing.
        const std::string refusal = service.controls().open(path);
        if (!refusal.empty())
            return sd_bus_error_set(error, MprisService::unplayableError, refusal.c_str());
        service.refresh();
        return sd_bus_reply_method_return(message, nullptr);
    }

    int getPlaybackStatus(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // Only two states are reported: anything not playing is Stopped, never Paused.
        return sd_bus_message_append(
            reply, "s", serviceOf(userdata).snapshot().playing ? "Playing" : "Stopped");
    }

    int getMetadata(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // The values are read from the last snapshot rather than the live controls, so each
        // reading matches what the last PropertiesChanged signal announced.
        const NowPlaying& now = serviceOf(userdata).snapshot();
        const std::string track = trackObjectPath(now.track);
        // Each step runs only while all earlier ones succeeded, and the first negative code is
        // returned.
        int result = sd_bus_message_open_container(reply, 'a', "{sv}");
        if (result >= 0)
            result = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", track.c_str());
        if (result >= 0)
            result = sd_bus_message_append(reply, "{sv}", "xesam:title", "s", now.title.c_str());
        // The artist is sent as an array holding one string, and the entry is left out when the
        // artist is empty.
        if (result >= 0 && !now.artist.empty())
            result = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, now.artist.c_str());
        // The length entry appears only when a positive length is known.
        if (result >= 0 && now.lengthMicroseconds > 0)
            result = sd_bus_message_append(
                reply, "{sv}", "mpris:length", "x", static_cast<std::int64_t>(now.lengthMicroseconds));
        if (result >= 0)
            result = sd_bus_message_close_container(reply);
        return result;
    }

    int getOne(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // This getter serves Rate, Volume, MinimumRate and MaximumRate, so all four always read
        // 1.0.
        return sd_bus_message_append(reply, "d", 1.0);
    }

    int getPosition(
        sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // The position always reads 0, and the table does not mark it as emitting change signals.
        return sd_bus_message_append(reply, "x", static_cast<std::int64_t>(0));
    }
} // namespace

// Only PlaybackStatus and Metadata emit change signals, matching the two names refresh can send.
// The CONST properties are never signalled, and UNPRIVILEGED lets any session client call the
// methods.
const sd_bus_vtable mprisPlayerInterface[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", control<next>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", control<previous>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", control<platform::pause>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PlayPause", "", "", control<platform::playPause>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", control<stop>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", control<play>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Seek", "x", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", openUri, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", getPlaybackStatus, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Rate", "d", getOne, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Metadata", "a{sv}", getMetadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Volume", "d", getOne, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Position", "x", getPosition, 0, 0),
    SD_BUS_PROPERTY("MinimumRate", "d", getOne, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", getOne, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanGoNext", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanGoPrevious", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPlay", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPause", "b", getFalseProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanSeek", "b", getFalseProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanControl", "b", getTrueProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

} // namespace platform
