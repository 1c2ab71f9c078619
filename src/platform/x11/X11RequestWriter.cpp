// X11RequestWriter: one send per batch on a socket borrowed from Xlib.
#include "platform/x11/X11RequestWriter.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace platform {
namespace {
    // The server numbers its answers with the low 16 bits of the request
    // number; xcb widens them by comparing with the last answer it read.
    // Past 65,536 requests without an answer that goes wrong, so before that
    // a request with a reply is slipped in, its reply dropped unread: it
    // keeps xcb's count right without a wait. (Xlib, which does not see that
    // reply, still makes a round trip of its own past about 61,000 requests
    // it has seen no answer to, as it does for its own requests.)
    constexpr unsigned long syncDistance = 1ul << 15;

    // Xlib takes the socket back before its next request; nothing of ours is
    // left to write by then.
    void returnSocket(void*) { }
} // namespace

X11RequestWriter::X11RequestWriter(Display* display)
    : display_(display)
    , connection_(XGetXCBConnection(display))
    , maximumRequestBytes_(static_cast<std::size_t>(XMaxRequestSize(display)) * 4)
{
}

std::uint8_t* X11RequestWriter::add(std::size_t bytes)
{
    if (batch_.size() < used_ + bytes)
        batch_.resize(used_ + bytes);
    std::uint8_t* request = batch_.data() + used_;
    used_ += bytes;
    ++requests_;
    return request;
}

unsigned long X11RequestWriter::send()
{
    if (requests_ == 0)
        return 0;
    const std::size_t size = used_;
    const unsigned requests = requests_;
    used_ = 0;
    requests_ = 0;
    lastSendAlone_ = true;

    // Xlib writes what it holds before it lets the socket go.
    std::uint64_t sent = 0;
    if (xcb_take_socket(connection_, returnSocket, nullptr, 0, &sent) == 0)
        return 0; // the connection is broken: Xlib reports that where it reads
    const unsigned long answered = std::max(answeredAfter_, LastKnownRequestProcessed(display_));
    if (sent + requests - answered >= syncDistance) {
        const xcb_get_input_focus_cookie_t sync = xcb_get_input_focus(connection_);
        xcb_discard_reply(connection_, sync.sequence);
        answeredAfter_ = static_cast<unsigned long>(sent) + 1;
        lastSendAlone_ = false; // xcb writes it, and may read meanwhile
        if (xcb_take_socket(connection_, returnSocket, nullptr, 0, &sent) == 0)
            return 0;
    }
    firstOfLastBatch_ = static_cast<unsigned long>(sent) + 1;

    // MSG_NOSIGNAL: a server that went away is reported by Xlib, not by SIGPIPE.
    const int socket = xcb_get_file_descriptor(connection_);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t result
            = ::send(socket, batch_.data() + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result > 0)
            written += static_cast<std::size_t>(result);
        else if (result < 0 && errno == EINTR)
            continue;
        else
            break; // full, or failed: xcb finishes or reports it
    }
    iovec rest { batch_.data() + written, size - written };
    const bool restLeft = written < size;
    if (restLeft)
        lastSendAlone_ = false;
    // Counts the requests (and writes what is left, waiting if it must).
    xcb_writev(connection_, restLeft ? &rest : nullptr, restLeft ? 1 : 0, requests);
    return static_cast<unsigned long>(sent) + requests;
}

} // namespace platform
