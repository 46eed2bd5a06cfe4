// The X server's clock as the program asks it, on a real display while another client grabs the
// server (as a busy desktop's tools do): an ask given up during the grab is answered after it, and
// that late answer is no answer to a later ask; the connection the program asks on, made during a
// grab, keeps the program waiting no longer than it says; an ask the server refuses (another
// client destroyed the clock's window) ends at the refusal.
#include "XSession.h"

#include "session/OtherClient.h"
#include "view/X11Input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using session_test::owned;
using session_test::Sender;
using wm_test::waitFor;

namespace {

// The clock's time now lies between two times the server told another client just before and
// just after it.
::testing::AssertionResult toldNow(view::x11::ServerClock& clock, Sender& other)
{
    const quint32 before = other.now();
    const std::optional<quint32> told = clock.now();
    const quint32 after = other.now();
    if (!told) return ::testing::AssertionFailure() << "the clock told nothing";
    if (qint32(*told - before) < 0 || qint32(after - *told) < 0)
        return ::testing::AssertionFailure() << "the clock told " << *told << ", the server " << before << " before and "
                                             << after << " after it (" << qint32(before - *told) << " ms behind)";
    return ::testing::AssertionSuccess();
}

// Waits until the server's clock has run on by so many milliseconds, as the client reads it.
bool serverRanOn(Sender& client, quint32 ms)
{
    const quint32 from = client.now();
    return waitFor([&] { return client.now() - from >= ms; }, int(ms) + testing_support::OutsideWaitMs);
}

// Another client looking at the display's windows: the input-only windows at its root, and one
// destroyed (the server lets any client destroy any window).
class Windows {
public:
    explicit Windows(const QString& display) : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (!xcb_connection_has_error(c_)) root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Windows() { xcb_disconnect(c_); }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    bool ready() const { return root_ != XCB_WINDOW_NONE; }
    std::set<xcb_window_t> inputOnly()
    {
        std::set<xcb_window_t> found;
        const auto tree = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
        if (!tree) return found;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto attributes =
                owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr));
            if (attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) found.insert(children[i]);
        }
        return found;
    }
    // Gone when this returns.
    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(c_, window);
        owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// A line the server's time is asked on, as askTime uses it: the last ask sent and the last answer
// it gave (empty where none came by the end of the wait).
class Watched : public view::x11::TimeLine {
public:
    explicit Watched(view::x11::TimeLine& line) : line_(line) {}
    std::optional<quint32> ask() override { return asked = line_.ask(); }
    std::optional<view::x11::TimeAnswer> answer(std::chrono::steady_clock::time_point until) override
    {
        return last = line_.answer(until);
    }
    std::optional<quint32> asked;
    std::optional<view::x11::TimeAnswer> last;

private:
    view::x11::TimeLine& line_;
};

} // namespace

TEST(ServerClock, AnAskGivenUpDuringAGrabLeavesEachLaterAskItsOwnAnswer)
{
    WM_SESSION(x);
    Sender other(x->display()), grabber(x->display());
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(grabber.ready());
    view::x11::ServerClock clock(x->display().toLocal8Bit(), std::chrono::seconds(10));
    ASSERT_TRUE(clock.connected());
    ASSERT_TRUE(toldNow(clock, other));
    {
        grabber.grab();
        const quint32 grabbed = grabber.now();
        // Given up after its second: the server handles none of its requests meanwhile.
        EXPECT_FALSE(clock.now());
        EXPECT_TRUE(waitFor([&] { return grabber.now() - grabbed >= 1500; }));
        grabber.letGo();
    }
    // Asked again well after the grab ended, the late answer waiting all that time.
    for (const quint32 after : {500u, 2000u, 4000u}) {
        SCOPED_TRACE(::testing::Message() << "asked " << after << " ms on");
        ASSERT_TRUE(serverRanOn(other, after));
        EXPECT_TRUE(toldNow(clock, other));
    }
}

TEST(ServerClock, ItsConnectionMadeDuringAGrabWaitsNoLongerThanAsked)
{
    WM_SESSION(x);
    Sender other(x->display()), grabber(x->display());
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(grabber.ready());
    grabber.grab();
    // Held for three seconds of the server's clock, from a thread of its own.
    std::atomic<bool> letGo{false};
    std::thread holds([&] {
        const quint32 grabbed = grabber.now();
        while (grabber.now() - grabbed < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        grabber.letGo();
        letGo = true;
    });
    view::x11::ServerClock clock(x->display().toLocal8Bit(), std::chrono::milliseconds(300));
    // Back while the server is still grabbed, without the connection: it tells nothing yet.
    const bool backBeforeTheGrabEnded = !letGo;
    EXPECT_FALSE(clock.now());
    holds.join();
    EXPECT_TRUE(backBeforeTheGrabEnded);
    // Made once the grab is over, and taken from then on.
    EXPECT_TRUE(waitFor([&] { return clock.connected(); }));
    EXPECT_TRUE(toldNow(clock, other));
}

// Another client destroys the window the clock changes a property of: the server answers each ask
// from then on with an error for the ask's own request. The ask ends on that answer, not at the
// end of its wait, and tells no time.
TEST(ServerClock, AnAskTheServerRefusesEndsAtTheRefusal)
{
    WM_SESSION(x);
    Sender other(x->display());
    Windows windows(x->display());
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(windows.ready());
    const std::set<xcb_window_t> before = windows.inputOnly();
    view::x11::ServerClock clock(x->display().toLocal8Bit(), std::chrono::seconds(10));
    ASSERT_TRUE(clock.connected());
    ASSERT_TRUE(toldNow(clock, other));
    std::set<xcb_window_t> made;
    for (const xcb_window_t window : windows.inputOnly())
        if (!before.count(window)) made.insert(window);
    ASSERT_EQ(made.size(), 1u) << "not one new input-only window for the clock";
    windows.destroy(*made.begin());

    for (int ask = 1; ask <= 3; ++ask) {
        SCOPED_TRACE(::testing::Message() << "ask " << ask << " after the window went");
        Watched line(clock);
        EXPECT_FALSE(view::x11::askTime(line, std::chrono::seconds(1)));
        ASSERT_TRUE(line.asked);
        ASSERT_TRUE(line.last) << "the ask waited out its second";
        EXPECT_TRUE(line.last->refused);
        EXPECT_EQ(line.last->ask, *line.asked);
    }
    EXPECT_FALSE(clock.now());
    EXPECT_TRUE(clock.connected());
}
