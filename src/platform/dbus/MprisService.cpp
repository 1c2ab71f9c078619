// MprisService: exporting the media player, owning its name and signalling
// what changed.
#include "platform/dbus/MprisService.h"

#include "platform/dbus/MprisInterfaces.h"
#include "platform/dbus/SessionBus.h"

#include <unistd.h>
#include <vector>

namespace platform {
namespace {
    // RequestName answers.
    constexpr std::uint32_t primaryOwner = 1;
    // Of RequestName's answers, only these two mean the name is ours; "queued" (2) and "exists"
    // (3) leave busName_ empty.
    constexpr std::uint32_t alreadyOwner = 4;

    int onNameAnswer(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        std::uint32_t answer = 0;
        // An error reply, or a reply whose answer cannot be read, becomes 0, which nameAnswered
        // treats as giving up.
        if (sd_bus_message_is_method_error(message, nullptr)
            || sd_bus_message_read(message, "u", &answer) < 0)
            answer = 0; // no name: the daemon refused or went away
        static_cast<MprisService*>(userdata)->nameAnswered(answer);
        return 0;
    }
} // namespace

int getTrueProperty(
    sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    // sd-bus writes a D-Bus boolean from an int argument, here 1.
    return sd_bus_message_append(reply, "b", 1);
}

int getFalseProperty(
    sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
{
    return sd_bus_message_append(reply, "b", 0);
}

MprisService::MprisService(SessionBus& bus, MediaPlayerControls& controls)
    : bus_(bus)
    , controls_(controls)
{
}

MprisService::~MprisService()
{
    // Unreferencing the slots removes both exported tables and cancels a pending name request;
    // slots that were never set are null.
    sd_bus_slot_unref(nameRequest_);
    sd_bus_slot_unref(playerSlot_);
    sd_bus_slot_unref(rootSlot_);
}

bool MprisService::start()
{
    // A second call does not export again: it reports true if the tables are already exported, and
    // false when there is no bus.
    if (!bus_.connected() || rootSlot_ != nullptr)
        return rootSlot_ != nullptr;
    sd_bus* bus = bus_.bus();
    // The first snapshot is taken before export, so the first property read has data and the first
    // refresh has something to compare against.
    snapshot_ = controls_.nowPlaying();
    if (sd_bus_add_object_vtable(bus, &rootSlot_, objectPath, rootInterface, mprisRootInterface, this) < 0
        || sd_bus_add_object_vtable(
               bus, &playerSlot_, objectPath, playerInterface, mprisPlayerInterface, this)
            < 0)
        return false;
    requestName(preferredName);
    return true;
}

void MprisService::requestName(const std::string& name)
{
    requestedName_ = name;
    // Dropping the previous request's slot cancels its callback, so only the answer to the newest
    // request reaches nameAnswered.
    nameRequest_ = sd_bus_slot_unref(nameRequest_);
    // With flags 0 the daemon neither queues the request nor replaces another owner; its answer
    // arrives through onNameAnswer.
    sd_bus_request_name_async(bus_.bus(), &nameRequest_, requestedName_.c_str(), 0, onNameAnswer, this);
}

void MprisService::nameAnswered(std::uint32_t answer)
{
    if (answer == primaryOwner || answer == alreadyOwner) {
        busName_ = requestedName_;
    } else if (answer != 0 && requestedName_ == preferredName) {
        // Another disk plays already: the name for a second instance.
        requestName(std::string(preferredName) + ".instance" + std::to_string(getpid()));
    }
}

void MprisService::refresh()
{
    // Before start has exported the tables there is no object to signal for.
    if (rootSlot_ == nullptr || !bus_.connected())
        return;
    const NowPlaying now = controls_.nowPlaying();
    const unsigned changes = nowPlayingChanges(snapshot_, now);
    // When nothing changed, no signal is sent and the old snapshot is kept.
    if (changes == nothingChanged)
        return;
    snapshot_ = now;
    std::vector<char*> names;
    if ((changes & statusChanged) != 0)
        names.push_back(const_cast<char*>("PlaybackStatus"));
    if ((changes & metadataChanged) != 0)
        names.push_back(const_cast<char*>("Metadata"));
    // The null ends the list for sd_bus_emit_properties_changed_strv.
    names.push_back(nullptr);
    sd_bus_emit_properties_changed_strv(bus_.bus(), objectPath, playerInterface, names.data());
}

} // namespace platform
