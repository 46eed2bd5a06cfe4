// The X server's clock as the program asks it, on a real display while another client grabs the
// server (as a busy desktop's tools do): an ask given up during the grab is answered after it, and
// that late answer is no answer to a later ask; the connection the program asks on, made during a
// grab, keeps the program waiting no longer than it says.
#include "XSession.h"

#include "session/OtherClient.h"
#include "view/X11Input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
