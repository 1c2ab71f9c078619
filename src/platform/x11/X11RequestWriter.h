// X11RequestWriter: requests put together by the program itself, written
// straight to the X connection's socket.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace platform {

// Xlib hands every write to xcb, which polls the socket before writing and
// may read from it while it waits; a loop that sleeps in its own poll must
// then read again after each write, or input xcb took in would wait unseen.
// Requests gathered here take a shorter way: one non-blocking send, with no
// poll before it and no read after it. The socket is borrowed from Xlib for
// the write (as xcb lets a library do) and the requests are counted in xcb's
// numbering, so later Xlib requests, events, errors and replies carry the
// right numbers. What the socket does not take at once is left to xcb, which
// waits until the server reads it, as Xlib would have. Window thread only.
class X11RequestWriter {
public:
    explicit X11RequestWriter(Display* display);
    X11RequestWriter(const X11RequestWriter&) = delete;
    X11RequestWriter& operator=(const X11RequestWriter&) = delete;

    // Room for one request of `bytes` bytes (a multiple of four, at most
    // maximumRequestBytes) at the end of the batch, to be filled in before send.
    std::uint8_t* add(std::size_t bytes);
    bool empty() const { return requests_ == 0; }
    // Writes the batch and empties it. The number of its last request (0 when
    // the batch was empty or the connection is broken).
    unsigned long send();
    // Of the last send: the number its first request got, and whether only
    // the batch was written, by us alone (nothing went through xcb, so xcb
    // read nothing either).
    unsigned long firstOfLastBatch() const { return firstOfLastBatch_; }
    bool lastSendAlone() const { return lastSendAlone_; }

    // The largest request the server takes without BIG-REQUESTS, in bytes.
    std::size_t maximumRequestBytes() const { return maximumRequestBytes_; }

private:
    Display* display_;
    xcb_connection_t* connection_;
    std::size_t maximumRequestBytes_;
    std::vector<std::uint8_t> batch_; // grows to the largest batch and stays
    std::size_t used_ = 0;
    unsigned requests_ = 0;
    unsigned long firstOfLastBatch_ = 0;
    bool lastSendAlone_ = true;
    // The last request after which the server is known to have answered
    // something (a sync of ours, or what Xlib saw).
    unsigned long answeredAfter_ = 0;
};

} // namespace platform
