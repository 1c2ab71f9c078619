// The window's place on the root as the pointer mapping reads it: the
// program's own move requests and the configure notices of moves by others.
#include "platform/x11/WindowOrigin.h"

#include <gtest/gtest.h>

namespace {

using platform::ConfigureNotice;
using platform::WindowOrigin;

struct NoticeCase {
    const char* what;
    ConfigureNotice notice;
    bool changes;
    int x;
    int y;
};

TEST(WindowOrigin, FollowsNoticesOfMovesByOthersButNotStaleOnesOfItsOwn)
{
    // The program last asked for (337, 200) with request 40.
    const NoticeCase cases[] = {
        { "a real notice on the root after the request (xdotool windowmove)", { 100, 50, 41, false, true },
            true, 100, 50 },
        { "the notice of the request itself", { 337, 200, 40, false, true }, false, 337, 200 },
        { "a notice from before the request (an earlier move of a drag)", { 300, 180, 39, false, true },
            false, 337, 200 },
        { "a manager's synthetic notice, root coordinates", { 20, 30, 45, true, false }, true, 20, 30 },
        { "a real notice inside a manager's frame", { 0, 0, 45, false, false }, false, 337, 200 },
        { "a synthetic notice from before the request", { 20, 30, 12, true, false }, false, 337, 200 },
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOrigin origin;
        origin.place(10, 10);
        origin.requestMove(337, 200, 40);
        EXPECT_EQ(origin.configured(c.notice), c.changes);
        EXPECT_EQ(origin.x(), c.x);
        EXPECT_EQ(origin.y(), c.y);
    }
}

TEST(WindowOrigin, AMoveFromOutsideIsKeptUntilTheProgramMovesAgain)
{
    WindowOrigin origin;
    origin.place(337, 200);
    // No request yet: the first notice of a move elsewhere counts.
    EXPECT_TRUE(origin.configured({ 100, 50, 7, false, true }));
    EXPECT_EQ(origin.x(), 100);
    // A drag from there: each request moves the origin at once, and the
    // notices of earlier requests that arrive later leave it alone.
    origin.requestMove(110, 55, 20);
    origin.requestMove(120, 60, 21);
    EXPECT_FALSE(origin.configured({ 110, 55, 20, false, true }));
    EXPECT_EQ(origin.x(), 120);
    EXPECT_EQ(origin.y(), 60);
    EXPECT_FALSE(origin.configured({ 120, 60, 21, false, true }));
    EXPECT_TRUE(origin.configured({ 0, 0, 22, false, true }));
    EXPECT_EQ(origin.x(), 0);
    EXPECT_EQ(origin.y(), 0);
}

TEST(WindowOrigin, APlaceReadFromTheServerHoldsOverRequestsAndOlderNotices)
{
    // A drag under a manager that refused every move: the origin went with
    // the requests, the server still has the window where it was.
    WindowOrigin origin;
    origin.place(337, 200);
    origin.requestMove(347, 206, 30);
    origin.requestMove(367, 220, 31);
    EXPECT_TRUE(origin.reported(337, 200, 35));
    EXPECT_EQ(origin.x(), 337);
    EXPECT_EQ(origin.y(), 200);
    // A manager's notice sent before the place was read says nothing new.
    EXPECT_FALSE(origin.configured({ 367, 220, 34, true, false }));
    EXPECT_EQ(origin.x(), 337);
    // One sent after it does.
    EXPECT_TRUE(origin.configured({ 400, 240, 36, true, false }));
    EXPECT_EQ(origin.x(), 400);
    // Read where the origin has it already: no change.
    EXPECT_FALSE(origin.reported(400, 240, 40));
}

} // namespace
